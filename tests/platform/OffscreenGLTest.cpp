#include <gtest/gtest.h>

#include <GL/gl.h>

#include "platform/gl/OffscreenGL.h"

using namespace suite;

// A red triangle in the top-left half of a cleared blue buffer: the rows come
// out in the order asked for, in B,G,R bytes.
TEST(OffscreenGL, DrawsAndReadsRowsInBothOrders) {
    OffscreenGL& gl = OffscreenGL::Instance();
    gl.MakeCurrent(8, 4);
    glViewport(0, 0, 8, 4);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 8, 0, 4, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 0, 0);
    glBegin(GL_QUADS);  // the top row only (GL's y 3..4)
    glVertex2f(0, 3);
    glVertex2f(8, 3);
    glVertex2f(8, 4);
    glVertex2f(0, 4);
    glEnd();
    glFinish();

    auto top = gl.ReadRowsTopDown();
    auto bottom = gl.ReadRowsBottomUp();
    const std::size_t stride = 24;
    ASSERT_EQ(top.size(), stride * 4);
    // Top row red (B,G,R = 0,0,255), bottom row blue.
    EXPECT_EQ(top[0], 0);
    EXPECT_EQ(top[2], 255);
    EXPECT_EQ(top[3 * stride + 0], 255);
    EXPECT_EQ(top[3 * stride + 2], 0);
    EXPECT_EQ(bottom[3 * stride + 2], 255);
    EXPECT_EQ(bottom[0], 255);
}
