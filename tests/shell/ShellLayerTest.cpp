// The shell layer the extension and its host share: the file-drop block and
// menus by handle.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/shell/DropDataObject.h"
#include "platform/shell/DropFiles.h"
#include "platform/shell/Menus.h"

namespace suite {
namespace {

// A block of exactly these bytes.
HGLOBAL BlockOf(const std::vector<std::uint8_t>& bytes) {
    // The caller owns the block and frees it with GlobalFree.
    HGLOBAL block = GlobalAlloc(bytes.size());
    // With no bytes there is nothing to copy, and the vector's data pointer may be null.
    if (!bytes.empty()) std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    return block;
}

std::vector<std::uint8_t> Header(std::uint32_t offset, std::uint32_t wide = 0) {
    // The header is zero except for two little-endian numbers: the offset of the name list in
    // bytes 0 to 3 and the wide flag in bytes 16 to 19. Offset 400, for example, is stored as
    // 0x90, 0x01, 0, 0.
    std::vector<std::uint8_t> h(kDropFilesHeaderSize, 0);
    for (int i = 0; i < 4; ++i) {
        h[i] = static_cast<std::uint8_t>(offset >> (8 * i));
        h[16 + i] = static_cast<std::uint8_t>(wide >> (8 * i));
    }
    return h;
}

TEST(DropFiles, NamesComeBackWholeOrCutToTheBuffer) {
    const std::string longName = "/tmp/" + std::string(1000, 'x') + ".bmp";
    // The literal is split after \x9F because the following e is a hex digit and would be read as
    // part of the escape.
    const std::vector<std::string> names = {"/a/b.bmp", "/pictures/Gr\xC3\xBC\xC3\x9F" "e.jpg", longName};
    // The names take 8, 21 and 1009 bytes, each plus a zero. With the 20-byte header and the
    // closing zero the block is 20 + 9 + 22 + 1010 + 1 = 1062 bytes.
    HDROP drop = MakeDropFiles(names);
    ASSERT_NE(drop, nullptr);
    // Header, names with their zeros, and the closing zero.
    EXPECT_EQ(GlobalSize(drop), 20u + 9 + 22 + longName.size() + 1 + 1);
    // The index 0xFFFFFFFF asks for the number of names instead of a name.
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0), 3u);
    for (std::uint32_t i = 0; i < names.size(); ++i) {
        // A null buffer asks for the length, which leaves out the closing zero; the next call
        // therefore offers length + 1.
        const std::uint32_t length = DragQueryFileA(drop, i, nullptr, 0);
        ASSERT_EQ(length, names[i].size());
        std::string back(length, '\0');
        EXPECT_EQ(DragQueryFileA(drop, i, back.data(), length + 1), length);
        EXPECT_EQ(back, names[i]);
    }
    char small[5] = {'#', '#', '#', '#', '#'};
    // The size of 4 includes the zero, so three characters fit and three are reported. The
    // untouched fifth byte shows that nothing was written past the given size.
    EXPECT_EQ(DragQueryFileA(drop, 0, small, 4), 3u);
    EXPECT_STREQ(small, "/a/");
    EXPECT_EQ(small[4], '#');
    // Three names have indices 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(DragQueryFileA(drop, 3, small, 5), 0u);
    GlobalFree(drop);
    // Names that cannot travel in the block.
    EXPECT_EQ(MakeDropFiles({std::string("a\0b", 3)}), nullptr);
    // An empty name would look like the zero that closes the list and hide the names after it.
    EXPECT_EQ(MakeDropFiles({""}), nullptr);
}

TEST(DropFiles, MalformedBlocksAreReadOnlyWithinTheirBounds) {
    struct Row {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint32_t count;
        std::uint32_t firstLength;
    };
    auto with = [](std::vector<std::uint8_t> head, const std::string& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Tails with zeros inside are built with an explicit length, since a plain literal would stop
    // at the first zero. Offset 400 points past a 23-byte block and offset 4 into the header, so
    // neither yields names. Where the closing zeros are missing, the end of the block ends the
    // last name: "abc" counts as one name, and "abc", zero, "de" as two.
    const std::vector<Row> rows = {
        {"empty block", {}, 0, 0},
        {"header cut short", std::vector<std::uint8_t>(12, 0), 0, 0},
        {"list beyond the block", with(Header(400), std::string("a\0\0", 3)), 0, 0},
        {"list inside the header", with(Header(4), std::string("a\0\0", 3)), 0, 0},
        {"wide names", with(Header(20, 1), std::string("a\0\0\0", 4)), 0, 0},
        {"no closing zeros", with(Header(20), "abc"), 1, 3},
        {"one zero only", with(Header(20), std::string("abc\0de", 6)), 2, 3},
        {"empty list", with(Header(20), std::string("\0", 1)), 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HGLOBAL block = BlockOf(row.bytes);
        EXPECT_EQ(DragQueryFileA(block, 0xFFFFFFFFu, nullptr, 0), row.count);
        EXPECT_EQ(DragQueryFileA(block, 0, nullptr, 0), row.firstLength);
        char buffer[8];
        // Only the row with two names has an index 1, and its second name, "de", is 2 long.
        EXPECT_EQ(DragQueryFileA(block, 1, buffer, sizeof buffer), row.count > 1 ? 2u : 0u);
        GlobalFree(block);
    }
    EXPECT_EQ(DragQueryFileA(nullptr, 0xFFFFFFFFu, nullptr, 0), 0u);
}

TEST(DropDataObject, GivesAFreshBlockForTheFileDropFormatOnly) {
    DropDataObject* data = DropDataObject::Create({"/x/one.bmp"});
    FORMATETC format;
    format.cfFormat = CF_HDROP;
    format.tymed = TYMED_HGLOBAL;
    STGMEDIUM first, second;
    ASSERT_EQ(data->GetData(&format, &first), S_OK);
    ASSERT_EQ(data->GetData(&format, &second), S_OK);
    // Each call hands out a block of its own, so one receiver can free its copy without touching
    // another's.
    EXPECT_NE(first.hGlobal, second.hGlobal);
    EXPECT_EQ(DragQueryFileA(first.hGlobal, 0xFFFFFFFFu, nullptr, 0), 1u);
    ReleaseStgMedium(&first);
    ReleaseStgMedium(&second);
    EXPECT_EQ(first.hGlobal, nullptr);
    STGMEDIUM refused;
    // Each change spoils one field of a request that has just succeeded. The plus sign turns each
    // lambda into a plain function pointer, giving the list a single element type.
    for (auto change : {+[](FORMATETC& f) { f.cfFormat = 1; }, +[](FORMATETC& f) { f.lindex = 0; },
                        +[](FORMATETC& f) { f.tymed = 4; }, +[](FORMATETC& f) { f.rendering = 4; }}) {
        FORMATETC other = format;
        change(other);
        EXPECT_EQ(data->GetData(&other, &refused), DV_E_FORMATETC);
        EXPECT_EQ(refused.hGlobal, nullptr);
    }
    // Zero shows that Create's reference was the only one left and that GetData kept none.
    EXPECT_EQ(data->Release(), 0u);
}

std::string ItemText(HMENU menu, int position) {
    MenuItemInfo item;
    // The marker text makes a missing position show up in the joined string.
    return GetMenuItem(menu, position, &item) ? item.text : "<none>";
}

TEST(Menus, InsertByPositionOrCommandAndDestroyWithPopups) {
    UniqueMenu menu(CreatePopupMenu());
    HMENU m = menu.Get();
    // The menu grows as b, then ab, then abd; inserting before id 12 puts c in front of d, giving
    // abcd. The refused x must leave no trace in the count.
    EXPECT_TRUE(InsertMenuA(m, 0, MF_BYPOSITION, 10, "b"));
    EXPECT_TRUE(InsertMenuA(m, 0, MF_BYPOSITION, 11, "a"));
    EXPECT_TRUE(InsertMenuA(m, 99, MF_BYPOSITION, 12, "d"));        // past the end: appended
    EXPECT_TRUE(InsertMenuA(m, 12, MF_BYCOMMAND, 13, "c"));         // before the item with id 12
    EXPECT_FALSE(InsertMenuA(m, 77, MF_BYCOMMAND, 14, "x"));        // no such id
    ASSERT_EQ(GetMenuItemCount(m), 4);
    EXPECT_EQ(ItemText(m, 0) + ItemText(m, 1) + ItemText(m, 2) + ItemText(m, 3), "abcd");

    HMENU sub = CreatePopupMenu();
    HMENU subsub = CreatePopupMenu();
    EXPECT_FALSE(InsertMenuA(sub, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<std::uintptr_t>(sub), "self"));
    EXPECT_TRUE(InsertMenuA(sub, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<std::uintptr_t>(subsub), "inner"));
    // subsub already sits inside sub, so this would close a loop, and a walk down through the
    // popups would have no end.
    EXPECT_FALSE(InsertMenuA(subsub, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<std::uintptr_t>(sub), "cycle"));
    EXPECT_TRUE(InsertMenuA(m, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<std::uintptr_t>(sub), "popup"));
    // A popup sits in one menu only.
    EXPECT_FALSE(InsertMenuA(m, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<std::uintptr_t>(sub), "again"));
    MenuItemInfo item;
    ASSERT_TRUE(GetMenuItem(m, 0, &item));
    EXPECT_EQ(item.popup, sub);
    // For a popup the argument goes into the popup field as a handle, and the id stays 0.
    EXPECT_EQ(item.id, 0u);

    // Destroys m and, through its popup items, sub and subsub as well. The variables keep the old
    // handle values, so the loop can check that each call turns them down.
    menu.Reset();
    for (HMENU gone : {m, sub, subsub}) {
        EXPECT_FALSE(IsMenu(gone));
        EXPECT_FALSE(DestroyMenu(gone));
        EXPECT_FALSE(InsertMenuA(gone, 0, MF_BYPOSITION, 1, "late"));
        EXPECT_EQ(GetMenuItemCount(gone), -1);
    }
    // Handles are not given out again.
    HMENU fresh = CreatePopupMenu();
    // A stale handle kept by some caller can therefore not come to mean a newer menu.
    EXPECT_NE(fresh, m);
    EXPECT_NE(fresh, sub);
    DestroyMenu(fresh);
}

}  // namespace
}  // namespace suite
