// Proves Palmarium's set-up and camera on a real GL context: the base set-up runs first
// and smoothing is on, the camera of the first display, a resize before set-up touching
// only the default camera, later resizes changing only the aspect ratio, a height of 0
// giving infinity or NaN without harm, and the GL state that each draw leaves.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "TestFrames.h"
#include "VisualiserWindow.h"
#include "cinder/Camera.h"

using namespace visualiser_test;

namespace {

FramePose oneHand() {
    HandPose hand = sampleHand();
    hand.fingers.resize(1);  // the tool
    return FramePose{.hands = {hand}};
}

// Everything of a camera but its aspect ratio.
void expectSameButAspect(const cinder::CameraPersp& a, const cinder::CameraPersp& b) {
    EXPECT_EQ(a.getEyePoint(), b.getEyePoint());
    EXPECT_EQ(a.getViewDirection(), b.getViewDirection());
    EXPECT_EQ(a.getWorldUp(), b.getWorldUp());
    EXPECT_EQ(a.getFov(), b.getFov());
    EXPECT_EQ(a.getNearClip(), b.getNearClip());
    EXPECT_EQ(a.getFarClip(), b.getFarClip());
    EXPECT_EQ(a.getModelViewMatrix(), b.getModelViewMatrix());
}

std::array<float, 16> glMatrix(GLenum which) {
    std::array<float, 16> m{};
    glGetFloatv(which, m.data());
    return m;
}

int glInt(GLenum which) {
    GLint v = 0;
    glGetIntegerv(which, &v);
    return v;
}

class PalmariumSetupTest : public testing::Test {
protected:
    NoService noService_;
};

TEST_F(PalmariumSetupTest, FirstDisplaySetsUpTheCameraAndSmoothing) {
    VisualiserWindow w(800, 600);
    TestPalmarium& view = w.view();
    EXPECT_FALSE(view.ownController());
    w.display();
    ASSERT_TRUE(view.setupHasRun());
    ASSERT_TRUE(view.ownController());

    const cinder::CameraPersp& camera = view.currentCamera();
    EXPECT_EQ(camera.getAspectRatio(), view.getWindowAspectRatio());
    EXPECT_EQ(camera.getAspectRatio(), 800.0f / 600.0f);
    EXPECT_EQ(camera.getFov(), 60.0f);
    EXPECT_EQ(camera.getNearClip(), 0.01f);
    EXPECT_EQ(camera.getFarClip(), 1000.0f);
    EXPECT_EQ(camera.getEyePoint(), cinder::Vec3f(0, 93.75f, 250));
    EXPECT_EQ(camera.getWorldUp(), cinder::Vec3f(0, 1, 0));
    EXPECT_NEAR(camera.getViewDirection().x, 0.0f, 1e-6f);
    EXPECT_NEAR(camera.getViewDirection().y, 0.5300f, 1e-4f);
    EXPECT_NEAR(camera.getViewDirection().z, -0.8480f, 1e-4f);

    // The host's own set-up ran first: its blend function is still in place before the
    // first draw replaces it.
    view.openGLContext()->makeCurrentContext();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInt(GL_BLEND_DST), GL_ONE);
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_SMOOTH));
    EXPECT_EQ(glInt(GL_LINE_SMOOTH_HINT), GL_NICEST);
    EXPECT_EQ(glInt(GL_POLYGON_SMOOTH_HINT), GL_NICEST);

    // Later displays draw; they set up nothing again.
    const auto controller = view.ownController();
    w.display();
    w.display();
    EXPECT_EQ(view.ownController(), controller);
}

TEST_F(PalmariumSetupTest, ResizeBeforeSetupTouchesOnlyTheDefaultCamerasAspect) {
    VisualiserWindow w(800, 600);
    TestPalmarium& view = w.view();
    view.setFrameSize({640, 480.5});
    const cinder::CameraPersp defaultCamera;
    expectSameButAspect(view.currentCamera(), defaultCamera);
    EXPECT_EQ(view.currentCamera().getAspectRatio(), 640.0f / 480.0f);
    EXPECT_FALSE(view.setupHasRun());

    // Set-up replaces that camera whole.
    w.display();
    EXPECT_EQ(view.currentCamera().getEyePoint(), cinder::Vec3f(0, 93.75f, 250));
    EXPECT_EQ(view.currentCamera().getFov(), 60.0f);
    EXPECT_EQ(view.currentCamera().getAspectRatio(), 640.0f / 480.0f);
}

TEST_F(PalmariumSetupTest, ResizesChangeOnlyTheAspectRatioAndTheNextDrawFollows) {
    VisualiserWindow w(800, 600);
    TestPalmarium& view = w.view();
    w.display();
    const cinder::CameraPersp afterSetup = view.currentCamera();
    view.setFrame(makeFrame(oneHand()));

    const appkit::Size sizes[] = {{1024, 768}, {300.7, 900.2}, {801, 599}, {800, 600}};
    for (const appkit::Size& size : sizes) {
        view.display();  // nothing pending before the resize
        view.setFrameSize(size);
        const int width = int(size.width), height = int(size.height);
        // The host's resize handling ran: a display is asked for.
        EXPECT_TRUE(view.needsDisplay());
        const cinder::CameraPersp& camera = view.currentCamera();
        expectSameButAspect(camera, afterSetup);
        EXPECT_EQ(camera.getAspectRatio(), float(width) / float(height));

        view.openGLContext()->makeCurrentContext();
        glViewport(0, 0, 1, 1);  // draw sets the viewport itself, whatever was there
        view.draw();
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], width);
        EXPECT_EQ(viewport[3], height);
        EXPECT_EQ(glMatrix(GL_PROJECTION_MATRIX), camera.getProjectionMatrix().m);
        EXPECT_EQ(glMatrix(GL_MODELVIEW_MATRIX), camera.getModelViewMatrix().m);
    }
}

TEST_F(PalmariumSetupTest, HeightZeroGivesInfinityOrNaNAndNoHarm) {
    VisualiserWindow w(800, 600);
    TestPalmarium& view = w.view();
    view.setFrameSize({800, 0});
    EXPECT_EQ(view.currentCamera().getAspectRatio(), std::numeric_limits<float>::infinity());
    w.display();  // set-up with a height of 0
    ASSERT_TRUE(view.setupHasRun());
    EXPECT_EQ(view.currentCamera().getAspectRatio(), std::numeric_limits<float>::infinity());
    view.setFrame(makeFrame(oneHand()));
    w.display();

    view.setFrameSize({0, 0});
    EXPECT_TRUE(std::isnan(view.currentCamera().getAspectRatio()));
    w.display();

    // Back to a real size, the hand shows again.
    view.setFrameSize({800, 600});
    EXPECT_EQ(view.currentCamera().getAspectRatio(), 800.0f / 600.0f);
    const Image image = w.drawAndRead();
    EXPECT_GT(countPixels(image, [](int, int, Rgb c) { return c == kToolRed; }), 20);
}

TEST_F(PalmariumSetupTest, DrawLeavesTheStateItSets) {
    VisualiserWindow w(800, 600);
    TestPalmarium& view = w.view();
    w.display();
    view.setFrame(makeFrame(oneHand()));
    view.openGLContext()->makeCurrentContext();
    glMatrixMode(GL_PROJECTION);  // draw selects the model-view matrix itself
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    view.draw();

    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glInt(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(glInt(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_TRUE(depthMask);
    GLint polygonMode[2];
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL);
    EXPECT_EQ(polygonMode[1], GL_FILL);
    EXPECT_EQ(glInt(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(glInt(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(glInt(GL_PROJECTION_STACK_DEPTH), 1);
    EXPECT_EQ(glMatrix(GL_MODELVIEW_MATRIX), view.currentCamera().getModelViewMatrix().m);
    // The last colour set is the last finger's velocity arrow.
    std::array<float, 4> colour{};
    glGetFloatv(GL_CURRENT_COLOR, colour.data());
    EXPECT_EQ(colour, (std::array<float, 4>{0, 1, 0, 0.5f}));
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_SMOOTH));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
