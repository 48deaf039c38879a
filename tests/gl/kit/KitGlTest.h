// Shared by the kit's GL tests: a fixture that gives every test a fresh GL context
// (so each starts from GL's initial state), and a snapshot of the GL state the kit
// touches, to check that a call changes exactly what it names and nothing else.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "GlxTestContext.h"

// A plain value, so a test can copy a snapshot and edit the copy into an expectation. A new field
// must be added to both readGlState and expectSameGlState, or it goes unchecked.
struct GlState {
    GLboolean blend, depthTest, lineSmooth, polygonSmooth, cullFace, texture2d, depthMask;
    GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha;
    std::array<GLint, 2> polygonMode;
    GLint matrixMode;
    std::array<GLint, 4> viewport;
    // GL counts the current matrix, so a stack with nothing pushed has depth 1.
    GLint projectionDepth, modelviewDepth;
    std::array<GLfloat, 16> projection, modelview;
    std::array<GLfloat, 4> color, clearColor;
};

// Needs a current context. It only queries, so taking a snapshot does not disturb the state being
// compared.
inline GlState readGlState() {
    GlState s{};
    s.blend = glIsEnabled(GL_BLEND);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    s.lineSmooth = glIsEnabled(GL_LINE_SMOOTH);
    s.polygonSmooth = glIsEnabled(GL_POLYGON_SMOOTH);
    s.cullFace = glIsEnabled(GL_CULL_FACE);
    s.texture2d = glIsEnabled(GL_TEXTURE_2D);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
    // GL keeps separate factors for colour and alpha; glBlendFunc sets both pairs, so all four are
    // read.
    glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.blendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blendDstAlpha);
    // GL writes two values here, front then back.
    glGetIntegerv(GL_POLYGON_MODE, s.polygonMode.data());
    glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
    glGetIntegerv(GL_VIEWPORT, s.viewport.data());
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &s.projectionDepth);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &s.modelviewDepth);
    // Reads the top of each stack whatever the matrix mode is, so the mode need not be switched.
    glGetFloatv(GL_PROJECTION_MATRIX, s.projection.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview.data());
    glGetFloatv(GL_CURRENT_COLOR, s.color.data());
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColor.data());
    return s;
}

inline void expectNearMatrix(const std::array<GLfloat, 16>& actual,
                             const std::array<GLfloat, 16>& expected, const char* which) {
    for (int i = 0; i < 16; ++i) {
        // Absolute for small entries and relative for large ones: 1e-5 for an expected 0.001, but
        // 2.5e-3 for an expected 250. Element i is row i % 4, column i / 4, as GL stores matrices
        // by column.
        const float tolerance = 1e-5f * std::max(1.0f, std::abs(expected[i]));
        EXPECT_NEAR(actual[i], expected[i], tolerance) << which << " element " << i;
    }
}

// Uses EXPECT, not ASSERT, so one run reports each field that differs. Only the matrices get a
// tolerance, since they come out of float multiplications; the colours must match exactly.
inline void expectSameGlState(const GlState& actual, const GlState& expected) {
    EXPECT_EQ(actual.blend, expected.blend) << "GL_BLEND";
    EXPECT_EQ(actual.depthTest, expected.depthTest) << "GL_DEPTH_TEST";
    EXPECT_EQ(actual.lineSmooth, expected.lineSmooth) << "GL_LINE_SMOOTH";
    EXPECT_EQ(actual.polygonSmooth, expected.polygonSmooth) << "GL_POLYGON_SMOOTH";
    EXPECT_EQ(actual.cullFace, expected.cullFace) << "GL_CULL_FACE";
    EXPECT_EQ(actual.texture2d, expected.texture2d) << "GL_TEXTURE_2D";
    EXPECT_EQ(actual.depthMask, expected.depthMask) << "GL_DEPTH_WRITEMASK";
    EXPECT_EQ(actual.blendSrcRgb, expected.blendSrcRgb) << "GL_BLEND_SRC_RGB";
    EXPECT_EQ(actual.blendDstRgb, expected.blendDstRgb) << "GL_BLEND_DST_RGB";
    EXPECT_EQ(actual.blendSrcAlpha, expected.blendSrcAlpha) << "GL_BLEND_SRC_ALPHA";
    EXPECT_EQ(actual.blendDstAlpha, expected.blendDstAlpha) << "GL_BLEND_DST_ALPHA";
    EXPECT_EQ(actual.polygonMode, expected.polygonMode) << "GL_POLYGON_MODE";
    EXPECT_EQ(actual.matrixMode, expected.matrixMode) << "GL_MATRIX_MODE";
    EXPECT_EQ(actual.viewport, expected.viewport) << "GL_VIEWPORT";
    EXPECT_EQ(actual.projectionDepth, expected.projectionDepth) << "GL_PROJECTION_STACK_DEPTH";
    EXPECT_EQ(actual.modelviewDepth, expected.modelviewDepth) << "GL_MODELVIEW_STACK_DEPTH";
    expectNearMatrix(actual.projection, expected.projection, "GL_PROJECTION_MATRIX");
    expectNearMatrix(actual.modelview, expected.modelview, "GL_MODELVIEW_MATRIX");
    EXPECT_EQ(actual.color, expected.color) << "GL_CURRENT_COLOR";
    EXPECT_EQ(actual.clearColor, expected.clearColor) << "GL_COLOR_CLEAR_VALUE";
}

class KitGlTest : public testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        std::string whyNot;
        context_ = GlxTestContext::create(kSize, kSize, &whyNot);
        // ASSERT returns from this function only, so a derived SetUp must check HasFatalFailure()
        // before it makes GL calls. gtest then skips the test body but still runs TearDown.
        ASSERT_NE(context_, nullptr) << whyNot << " (the gl tests run under Xvfb: scripts/test)";
    }

    void TearDown() override {
        // The context is null when SetUp failed, and glGetError needs a current one. The fixture
        // destroys the context after TearDown, so an error recorded during the test can still be
        // read here.
        if (context_) {
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
    }

    // One unit is one pixel: pixel (i, j) covers [i, i + 1] x [j, j + 1], row 0 at the
    // bottom; z from -100 to 100 is visible.
    static void pixelProjection() {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kSize, 0, kSize, -100, 100);
        // Leaves the modelview current, so a glTranslatef in a test moves the shapes and not the
        // projection. With the identity loaded, x = 32.5 is the centre of pixel column 32.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    std::array<std::uint8_t, 4> pixel(int x, int y) const { return context_->pixel(x, y); }

    // Owned by the fixture object, which gtest creates anew for each test, so GL state does not
    // carry over.
    std::unique_ptr<GlxTestContext> context_;
};
