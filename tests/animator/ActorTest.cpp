// Reading actor files: the statements, their delimiters and colour names,
// errors inside a statement, and normalising the model.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/ScriptedUiServices.h"
#include "terrain/animator/GLActors.h"
#include "tests/animator/ToolRun.h"

using namespace suite;

namespace {

// The name is appended as it stands, so it carries its extension; SUITE_SOURCE_DIR has to be
// defined by the build as a string.
std::string FixturePath(const std::string& name) {
    return std::string(SUITE_SOURCE_DIR) + "/tests/fixtures/actors/" + name;
}

// Parses lines without normalising, so the read numbers stay as written.
void Parse(TActor& actor, const std::vector<std::string>& lines) {
    // Each line goes to ParseLine in order on the same actor, so a colour declared in one line is
    // there for the statements after it.
    for (const std::string& l : lines) actor.ParseLine(l);
}

// Compares within a few units in the last place, because the normalised coordinates are quotients
// such as -2.0 / 6. EXPECT rather than ASSERT lets one call report all three coordinates.
void ExpectPoint(const TVector3& p, double x, double y, double z) {
    EXPECT_DOUBLE_EQ(p.X, x);
    EXPECT_DOUBLE_EQ(p.Y, y);
    EXPECT_DOUBLE_EQ(p.Z, z);
}

}  // namespace

// Clamping works on each component by itself: in the Neg case red -1 becomes 0 and green 2 becomes
// 1, while blue 0.75 stays. Alpha is not in the statement and comes out as 1.
TEST(Actor, ColourDeclarationsReadBlanksAsZeroAndClamp) {
    struct Case {
        const char* line;
        const char* name;
        float r, g, b;
    };
    const Case cases[] = {
        {"#declare Green= color red 0 green 1 blue 0", "Green", 0, 1, 0},  // " 1 " reads 010 and is clamped
        {"#declare Half= color red 0.5 green 0.25 blue 1", "Half", 0.5f, 0.25f, 1},
        {"#declare Neg= color red -1 green 2 blue 0.75", "Neg", 0, 1, 0.75f},
        {"  #declare   Spaced= color red 0.2 green 0.4 blue 0.6  ", "Spaced", 0.2f, 0.4f, 0.6f},
    };
    for (const Case& c : cases) {
        // Made afresh for each case, so the check for no messages below speaks of this line alone.
        // It is declared before the scope that refers to it and so outlives it.
        ScriptedUiServices ui;
        ScopedUi scope(ui);
        TActor actor;
        actor.ParseLine(c.line);
        ASSERT_EQ(actor.Colours.size(), 1u) << c.line;
        // Blanks before the name are dropped and its case is kept: "   Spaced=" gives "Spaced".
        EXPECT_EQ(actor.Colours[0].first, c.name);
        EXPECT_FLOAT_EQ(actor.Colours[0].second.Red, c.r) << c.line;
        EXPECT_FLOAT_EQ(actor.Colours[0].second.Green, c.g) << c.line;
        EXPECT_FLOAT_EQ(actor.Colours[0].second.Blue, c.b) << c.line;
        EXPECT_FLOAT_EQ(actor.Colours[0].second.Alpha, 1.0f);
        EXPECT_TRUE(ui.Messages().empty()) << c.line;
    }
}

TEST(Actor, ColourNamesResolveInAnyOrderWithoutCaseButNotWithATrailingBlank) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    TActor actor;
    // Zinc is declared before Amber, so a lookup that relied on sorted names would miss one of
    // them. The last two spheres ask for names that match no declaration exactly.
    Parse(actor, {"#declare Zinc= color red 0.3 green 0.3 blue 0.3",
                  "#declare Amber= color red 1 green 0.5 blue 0",
                  "#declare Red = color red 1 green 0 blue 0",  // declares "Red " with its blank
                  "sphere { <0,0,0>,1 pigment { color amber } }",
                  "sphere { <0,0,0>,1 pigment { color ZINC } }",
                  "sphere { <0,0,0>,1 pigment { color Red } }",
                  "sphere { <0,0,0>,1 pigment { color Nowhere } }"});
    ASSERT_EQ(actor.Primitives.size(), 4u);
    EXPECT_EQ(actor.Primitives[0].Colour, (std::array<float, 4>{1, 0.5f, 0, 1}));
    EXPECT_EQ(actor.Primitives[1].Colour, (std::array<float, 4>{0.3f, 0.3f, 0.3f, 1}));
    // A name that is not found still adds its primitive, with four zeros for a colour. The zero
    // alpha tells this apart from a declared black, whose alpha would be 1.
    EXPECT_EQ(actor.Primitives[2].Colour, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(actor.Primitives[3].Colour, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(actor.Colours[2].first, "Red ");
}

TEST(Actor, PrimitivesReadTheirPointsAndRadii) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    TActor actor;
    // Parsed without normalising, so the expectations below are the numbers in these lines. A
    // cylinder has one radius after its second point, a cone one after each point, and 1e1 checks
    // that exponents are read.
    Parse(actor, {"#declare C= color red 1 green 1 blue 1",
                  "sphere { <1,2,3>,0.5 pigment { color C } }",
                  "sphere { <1,2,3>, 0.5 pigment { color C } }",  // radius after a blank reads as 0
                  "cylinder { <0,0,0>, <0,1.5,-2>,0.25 pigment { color C } }",
                  "cone { <1,0,1>,0.75 <1,2,1>,0.125 pigment { color C } }",
                  "triangle { <0,0,0>, <1,0,0>, <0,1e1,0> pigment { color C } }",
                  "box { <-1,-2,-3>, <4,5,6> pigment { color C } rotate <0,45,0> }",
                  "box { <0,0,0>, <1,1,1> pigment { color C } }"});
    ASSERT_EQ(actor.Primitives.size(), 7u);
    const auto& p = actor.Primitives;
    EXPECT_EQ(p[0].Kind, kPrimSphere);
    // LastPoint is the index of the last point, not a count: 0 for a sphere, 1 for a cylinder, 2
    // for a triangle.
    EXPECT_EQ(p[0].LastPoint, 0);
    ExpectPoint(p[0].Points[0], 1, 2, 3);
    EXPECT_DOUBLE_EQ(p[0].Radius1, 0.5);
    EXPECT_DOUBLE_EQ(p[1].Radius1, 0.0);
    // The radius that read as 0 does not upset what follows it: the colour is still found, as its
    // alpha of 1 shows.
    EXPECT_EQ(p[1].Colour[3], 1.0f);
    EXPECT_EQ(p[2].Kind, kPrimCylinder);
    EXPECT_EQ(p[2].LastPoint, 1);
    ExpectPoint(p[2].Points[1], 0, 1.5, -2);
    EXPECT_DOUBLE_EQ(p[2].Radius1, 0.25);
    EXPECT_EQ(p[3].Kind, kPrimCone);
    ExpectPoint(p[3].Points[0], 1, 0, 1);
    ExpectPoint(p[3].Points[1], 1, 2, 1);
    EXPECT_DOUBLE_EQ(p[3].Radius1, 0.75);
    EXPECT_DOUBLE_EQ(p[3].Radius2, 0.125);
    EXPECT_EQ(p[4].Kind, kPrimTriangle);
    EXPECT_EQ(p[4].LastPoint, 2);
    ExpectPoint(p[4].Points[2], 0, 10, 0);
    EXPECT_EQ(p[5].Kind, kPrimBox);
    ExpectPoint(p[5].Points[0], -1, -2, -3);
    ExpectPoint(p[5].Points[1], 4, 5, 6);
    // The rotation is kept as a third point and not applied while parsing, which is why the two
    // corners above are still as written.
    ExpectPoint(p[5].Points[2], 0, 45, 0);
    ExpectPoint(p[6].Points[2], 0, 0, 0);  // no third vector: nothing reported
    EXPECT_TRUE(ui.Messages().empty());
}

// The comment is cut off before the line is searched for a primitive's name; otherwise the box
// line, whose comment mentions a cone, could be taken for the wrong kind.
TEST(Actor, CommentsAndLineClassification) {
    struct Case {
        const char* line;
        int kind;  // -1: nothing added
    };
    const Case cases[] = {
        {"// sphere { <0,0,0>,1 pigment { color C } }", -1},
        {"box { <0,0,0>, <1,1,1> pigment { color C } } // a cone would be round", kPrimBox},
        {"cylinder { <0,0,0>, <0,1,0>,1 pigment { color C } } // triangle", kPrimCylinder},
        {"Sphere { <0,0,0>,1 }", -1},  // the names are case-sensitive
        {"light_source { <0,0,0> color rgb 1 }", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        ScriptedUiServices ui;
        ScopedUi scope(ui);
        TActor actor;
        actor.ParseLine(c.line);
        if (c.kind < 0) {
            EXPECT_TRUE(actor.Primitives.empty()) << c.line;
        } else {
            // Stops the test when nothing was added, since the next line reads element 0.
            ASSERT_EQ(actor.Primitives.size(), 1u) << c.line;
            EXPECT_EQ(actor.Primitives[0].Kind, c.kind) << c.line;
        }
    }
}

// Every bad line is followed by a good sphere. One primitive at the end means the bad statement
// was dropped and reading went on; two means the damaged statement was kept as well.
TEST(Actor, StatementErrorsAreReportedAndTheFileGoesOn) {
    struct Case {
        const char* line;
        const char* message;  // first message expected
        bool added;
    };
    // An error in a late coordinate drops the whole statement: the triangle's first two points are
    // fine, yet nothing of it is added. "nan" is refused like any other word.
    const Case cases[] = {
        {"sphere { <a,0,0>,1 pigment { color C } }", "Error loading Actor", false},
        {"cylinder { <0,0,0>, <0,x,0>,1 pigment { color C } }", "Error loading Actor", false},
        {"cone { <0,0,0>,r <0,1,0>,0 pigment { color C } }", "Error loading Actor", false},
        {"#declare Box size <0,0,0>,<q,1,1>", "Error loading Actor", false},
        {"triangle { <0,0,0>, <1,0,0>, <0,1,nan> pigment { color C } }", "Error loading Actor", false},
        // A missing delimiter runs a token to the end of the line; the
        // tokens after it find nothing and read as 0.
        {"sphere { <1,2,3", "E0005 Error parsing string", true},
    };
    for (const Case& c : cases) {
        ScriptedUiServices ui;
        ScopedUi scope(ui);
        TActor actor;
        Parse(actor, {c.line, "sphere { <0,0,0>,1 pigment { color C } }"});
        ASSERT_FALSE(ui.Messages().empty()) << c.line;
        EXPECT_EQ(ui.Messages()[0], c.message) << c.line;
        EXPECT_EQ(actor.Primitives.size(), c.added ? 2u : 1u) << c.line;
    }
    // The unfinished sphere once more, by itself, to see what it holds: the third coordinate takes
    // the rest of the line, giving 3, and the radius finds no text.
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    TActor actor;
    actor.ParseLine("sphere { <1,2,3");
    ASSERT_EQ(actor.Primitives.size(), 1u);
    ExpectPoint(actor.Primitives[0].Points[0], 1, 2, 3);
    EXPECT_EQ(actor.Primitives[0].Radius1, 0.0);
}

// Loading, unlike ParseLine, normalises: x and z are measured from the centre of the bounding box,
// y from its bottom, and everything is divided by twice the height.
TEST(Actor, NormaliseStandsTheModelOnZeroHalfAUnitHigh) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    TActor tree;
    ASSERT_TRUE(tree.LoadFromFile(FixturePath("tree_house.inc")));
    EXPECT_TRUE(ui.Messages().empty());
    ASSERT_EQ(tree.Primitives.size(), 9u);
    // Bounding box x -2..2, y 0..3, z -1..1 (the box's unread third vector,
    // 0,0,0, counts too): centre (0, 1.5, 0), divided by twice the height.
    ExpectPoint(tree.Centre, 0, 1.5, 0);
    // The height is 3, so the divisor is 6: y 1.2 becomes 0.2, and the radius shrinks by the same
    // factor.
    ExpectPoint(tree.Primitives[0].Points[1], -2.0 / 6, 1.2 / 6, 0);
    EXPECT_DOUBLE_EQ(tree.Primitives[0].Radius1, 0.15 / 6);
    // The top of the model: 3 / 6 is the half unit that gives the test its name.
    ExpectPoint(tree.Primitives[1].Points[1], -2.0 / 6, 0.5, 0);

    TActor post;  // a size declaration fixes the box: 4 high
    ASSERT_TRUE(post.LoadFromFile(FixturePath("ball_post.inc")));
    EXPECT_TRUE(post.SizeDeclared);
    // The divisor is 2 x 4 = 8. The ball's centre at 3 plus its radius of 1 reaches 4 / 8, again
    // half a unit.
    ExpectPoint(post.Primitives[1].Points[0], 0, 3.0 / 8, 0);
    EXPECT_DOUBLE_EQ(post.Primitives[1].Radius1, 1.0 / 8);

    TActor flat;  // no height: twice the larger width divides instead
    ASSERT_TRUE(flat.LoadFromText("triangle { <0,1,0>, <4,1,0>, <0,1,2> pigment { color C } }\n"));
    // The widths are 4 in x and 2 in z, so the divisor is 2 x 4 = 8. The centre is x 2, z 1, so
    // <4,1,0> gives (4 - 2) / 8, 0 and (0 - 1) / 8.
    ExpectPoint(flat.Primitives[0].Points[1], 2.0 / 8, 0, -1.0 / 8);

    TActor point;  // no extent at all: only moved
    // A sphere counts in the bounding box by its centre only, so this box has no size despite the
    // radius of 1, and dividing by it is left out. The text has no line end, which the last line
    // does not need.
    ASSERT_TRUE(point.LoadFromText("sphere { <5,5,5>,1 pigment { color C } }"));
    ExpectPoint(point.Primitives[0].Points[0], 0, 0, 0);
    EXPECT_DOUBLE_EQ(point.Primitives[0].Radius1, 1.0);
}

TEST(Actor, LoadingRefusesAFilledModelAndAMissingFileAndCutsLongLines) {
    ScriptedUiServices ui;
    ScopedUi scope(ui);
    TActor actor;
    // A failed load leaves the actor empty and usable, so the same object can load a real file
    // next.
    EXPECT_FALSE(actor.LoadFromFile(FixturePath("no-such-actor.inc")));
    ASSERT_TRUE(actor.LoadFromFile(FixturePath("ball_post.inc")));
    EXPECT_FALSE(actor.LoadFromFile(FixturePath("tree_house.inc")));
    // The refused load added nothing: these are the two primitives of the first file, not the nine
    // of the tree house.
    EXPECT_EQ(actor.Primitives.size(), 2u);

    // Only the first 255 characters of a line are read; CR LF lines read as LF.
    const auto dir = testtools::TestFolder("actor-long-lines");
    const std::string file = (dir / "long.inc").string();
    {
        // Binary mode writes the CR LF pairs exactly as given. The enclosing block closes the
        // stream, so the text is in the file before it is loaded.
        std::ofstream out(file, std::ios::binary);
        // The sphere starts at character 256, so what is read of this line is blank. The rest is
        // thrown away, not taken as a further line, which would add a second primitive.
        out << std::string(255, ' ') << "sphere { <0,0,0>,1 pigment { color C } }\r\n";
        out << "cylinder { <0,0,0>, <0,2,0>,1 pigment { color C } }\r\n";
    }
    TActor cut;
    ASSERT_TRUE(cut.LoadFromFile(file));
    ASSERT_EQ(cut.Primitives.size(), 1u);
    EXPECT_EQ(cut.Primitives[0].Kind, kPrimCylinder);
    // Covers the whole test: the missing file, the refused second load, the cut line and the
    // undeclared colour C show no message, so a caller learns of a failed load from the return
    // value.
    EXPECT_TRUE(ui.Messages().empty());
}
