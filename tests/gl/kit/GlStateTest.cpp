// Proves on a real GL context that each kit state call leaves exactly the GL state its
// contract names, from two different starting states, and that clear reads back.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "KitGlTest.h"
#include "cinder/Camera.h"
#include "cinder/gl/gl.h"

namespace gl = cinder::gl;
using cinder::Area;
using cinder::Color;
using cinder::ColorA;
using cinder::Quatf;
using cinder::Vec3f;

namespace {

// Multiplies on the right, as glTranslatef and glRotatef do, so `b` acts on a point before the
// matrix already in `a`. Swapping the factors would break the translate and rotate expectations
// from both starting states.
std::array<GLfloat, 16> product(const std::array<GLfloat, 16>& a, const cinder::Matrix44f& b) {
    cinder::Matrix44f m(a);
    return (m * b).m;
}

// Only the last column is written, so this relies on a default-constructed Matrix44f being the
// identity.
cinder::Matrix44f translation(const Vec3f& t) {
    cinder::Matrix44f m;
    m.at(0, 3) = t.x;
    m.at(1, 3) = t.y;
    m.at(2, 3) = t.z;
    return m;
}

// The rotation matrix about a unit axis, worked out independently of GL and the kit.
cinder::Matrix44f rotation(const Vec3f& axis, float angle) {
    // Rodrigues' formula; it is a rotation only if `axis` has length 1. For (0, 0, 1) and a
    // quarter turn c is about 0 and s and t about 1, so entry (1, 0) is 1 and (0, 1) is -1: x
    // turns onto y.
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    cinder::Matrix44f m;
    m.at(0, 0) = t * x * x + c;
    m.at(0, 1) = t * x * y - s * z;
    m.at(0, 2) = t * x * z + s * y;
    m.at(1, 0) = t * x * y + s * z;
    m.at(1, 1) = t * y * y + c;
    m.at(1, 2) = t * y * z - s * x;
    m.at(2, 0) = t * x * z - s * y;
    m.at(2, 1) = t * y * z + s * x;
    m.at(2, 2) = t * z * z + c;
    return m;
}

// The matrix that multiplying "the current matrix" changes, or none (texture mode).
std::array<GLfloat, 16>* currentMatrix(GlState& s) {
    // The mode comes from the snapshot, so one expectation serves both starts: the projection from
    // A, the modelview from B. The pointer leads into `s`, so writing through it edits the
    // expectation itself.
    if (s.matrixMode == GL_PROJECTION) return &s.projection;
    if (s.matrixMode == GL_MODELVIEW) return &s.modelview;
    return nullptr;
}

// Built on first use and then shared by the setMatrices call and its expectation. Both sides use
// the camera's own matrices, so that case checks the loading, not the camera's arithmetic.
const cinder::CameraPersp& specimenCamera() {
    static const cinder::CameraPersp cam = [] {
        cinder::CameraPersp c(640, 480, 60, 0.01f, 1000);
        c.lookAt(Vec3f(0, 93.75f, 250), Vec3f(0, 250, 0));
        return c;
    }();
    return cam;
}

// `name` becomes part of a gtest test name, so it must be unique and hold only letters, digits and
// underscores. `call` acts on the live context, while `expect` edits a snapshot and must not touch
// GL.
struct StateCase {
    std::string name;
    std::function<void()> call;
    std::function<void(GlState&)> expect;  // turns the state before into the state after
};

// Runs while gtest registers the tests, before a fixture has made a context, so GL calls belong
// inside the lambdas.
std::vector<StateCase> stateCases() {
    // The axis has length 2 on purpose for the check: the expectation below uses (0, 0, 1), so the
    // case passes only if the length of the axis does not matter.
    const Quatf quarterTurn(Vec3f(0, 0, 2), 1.5707964f);
    return {
        {"alphaBlending", [] { gl::enableAlphaBlending(false); },
         [](GlState& s) {
             s.blend = GL_TRUE;
             s.blendSrcRgb = s.blendSrcAlpha = GL_SRC_ALPHA;
             s.blendDstRgb = s.blendDstAlpha = GL_ONE_MINUS_SRC_ALPHA;
         }},
        {"premultipliedAlphaBlending", [] { gl::enableAlphaBlending(true); },
         [](GlState& s) {
             s.blend = GL_TRUE;
             s.blendSrcRgb = s.blendSrcAlpha = GL_ONE;
             s.blendDstRgb = s.blendDstAlpha = GL_ONE_MINUS_SRC_ALPHA;
         }},
        {"additiveBlending", [] { gl::enableAdditiveBlending(); },
         [](GlState& s) {
             s.blend = GL_TRUE;
             s.blendSrcRgb = s.blendSrcAlpha = GL_SRC_ALPHA;
             s.blendDstRgb = s.blendDstAlpha = GL_ONE;
         }},
        {"depthReadOn", [] { gl::enableDepthRead(true); },
         [](GlState& s) { s.depthTest = GL_TRUE; }},
        {"depthReadOff", [] { gl::enableDepthRead(false); },
         [](GlState& s) { s.depthTest = GL_FALSE; }},
        {"depthWriteOn", [] { gl::enableDepthWrite(true); },
         [](GlState& s) { s.depthMask = GL_TRUE; }},
        {"depthWriteOff", [] { gl::enableDepthWrite(false); },
         [](GlState& s) { s.depthMask = GL_FALSE; }},
        {"wireframe", [] { gl::enableWireframe(); },
         [](GlState& s) {
             s.polygonMode = {GL_LINE, GL_LINE};
         }},
        {"filled", [] { gl::disableWireframe(); },
         [](GlState& s) {
             s.polygonMode = {GL_FILL, GL_FILL};
         }},
        {"enableLineSmooth", [] { gl::enable(GL_LINE_SMOOTH); },
         [](GlState& s) { s.lineSmooth = GL_TRUE; }},
        {"viewport", [] { gl::setViewport(Area(10, 20, 110, 70)); },
         [](GlState& s) {
             // The Area holds two corners but GL keeps origin and size: 110 - 10 = 100 wide, 70 -
             // 20 = 50 high.
             s.viewport = {10, 20, 100, 50};
         }},
        {"colorA", [] { gl::color(ColorA(0.25f, 0.5f, 0.75f, 0.125f)); },
         [](GlState& s) {
             s.color = {0.25f, 0.5f, 0.75f, 0.125f};
         }},
        {"colorFourFloats", [] { gl::color(1, 0, 1, 0.5f); },
         [](GlState& s) {
             s.color = {1, 0, 1, 0.5f};
         }},
        {"colorOpaque", [] { gl::color(Color(0.5f, 0.25f, 0)); },
         [](GlState& s) {
             // Color carries no alpha, so 1 is expected; from B this must replace the 0.4 already
             // there.
             s.color = {0.5f, 0.25f, 0, 1};
         }},
        {"clearWithDepth", [] { gl::clear(ColorA(0.5f, 0.5f, 0.5f, 1), true); },
         [](GlState& s) {
             s.clearColor = {0.5f, 0.5f, 0.5f, 1};
             // glClear skips the depth buffer while depth writes are off, as they are in B, so
             // writes are expected on, and they stay on afterwards.
             s.depthMask = GL_TRUE;
         }},
        {"clearColourOnly", [] { gl::clear(ColorA(1, 0, 0, 0.5f), false); },
         [](GlState& s) {
             s.clearColor = {1, 0, 0, 0.5f};
         }},
        {"setMatrices", [] { gl::setMatrices(specimenCamera()); },
         [](GlState& s) {
             s.projection = specimenCamera().getProjectionMatrix().m;
             s.modelview = specimenCamera().getModelViewMatrix().m;
             s.matrixMode = GL_MODELVIEW;
         }},
        {"pushMatrices", [] { gl::pushMatrices(); },
         [](GlState& s) {
             // The new top of each stack is a copy of the old one, so the matrices themselves are
             // expected unchanged.
             ++s.projectionDepth;
             ++s.modelviewDepth;
             s.matrixMode = GL_MODELVIEW;
         }},
        {"translate", [] { gl::translate(Vec3f(1, -2, 3)); },
         [](GlState& s) {
             if (auto* m = currentMatrix(s)) *m = product(*m, translation(Vec3f(1, -2, 3)));
         }},
        {"rotate", [quarterTurn] { gl::rotate(quarterTurn); },
         [](GlState& s) {
             if (auto* m = currentMatrix(s)) *m = product(*m, rotation(Vec3f(0, 0, 1), 1.5707964f));
         }},
        {"rotateByLessThanTheThresholdIsSkipped",
         [] { gl::rotate(Quatf(Vec3f(1, 0, 0), 4.0e-5f)); }, [](GlState&) {}},
        {"rotateJustAboveTheThreshold", [] { gl::rotate(Quatf(Vec3f(1, 0, 0), 1.0e-3f)); },
         [](GlState& s) {
             // Turning by 1e-3 shifts an entry of A's projection by 2/6 * 1e-3, about 3.3e-4, far
             // over the 1e-5 tolerance, so a skipped turn fails. Even the 4.0e-5 of the case above
             // would shift it by 1.3e-5, so a turn wrongly applied there shows too.
             if (auto* m = currentMatrix(s)) *m = product(*m, rotation(Vec3f(1, 0, 0), 1.0e-3f));
         }},
    };
}

// Starting state A: GL's initial state, with the projection as the current matrix and
// recognisable matrices loaded, so that a mode switch or a stray load shows.
void startingStateA() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(5, 6, 7);
    // Set last so that it stays current: translate and rotate must then act on the projection, and
    // setMatrices and pushMatrices must switch the mode.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-3, 5, -2, 4, -10, 10);
}

// Starting state B: every switch the kit touches turned the other way.
void startingStateB() {
    glEnable(GL_BLEND);
    // No blending case expects either of these factors, so a factor left unset shows up.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POLYGON_SMOOTH);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glViewport(1, 2, 30, 40);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    glClearColor(0.9f, 0.8f, 0.7f, 0.6f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 50);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(30, 0, 1, 0);
}

// Holds the case by value, since the vector from stateCases() is gone by the time the tests run.
struct StateParam {
    StateCase stateCase;
    bool startB;
};

// gtest finds this by argument-dependent lookup, so it must stay in StateParam's namespace.
void PrintTo(const StateParam& p, std::ostream* os) {
    *os << p.stateCase.name << (p.startB ? " from B" : " from A");
}

class KitGlStateCallTest : public KitGlTest, public testing::WithParamInterface<StateParam> {};

TEST_P(KitGlStateCallTest, ChangesExactlyTheNamedState) {
    GetParam().startB ? startingStateB() : startingStateA();
    // Starting from what GL reports, not from a written-out state, means a field that `expect`
    // leaves alone must keep its value. The snapshot has to be taken before the call.
    GlState expected = readGlState();
    GetParam().stateCase.expect(expected);
    GetParam().stateCase.call();
    expectSameGlState(readGlState(), expected);
}

std::vector<StateParam> stateParams() {
    std::vector<StateParam> params;
    for (const StateCase& c : stateCases()) {
        params.push_back({c, false});
        params.push_back({c, true});
    }
    return params;
}

INSTANTIATE_TEST_SUITE_P(Calls, KitGlStateCallTest, testing::ValuesIn(stateParams()),
                         [](const testing::TestParamInfo<StateParam>& p) {
                             // The suffix keeps the two runs of a case apart, as in viewport_fromA
                             // and viewport_fromB; gtest rejects duplicate names.
                             return p.param.stateCase.name + (p.param.startB ? "_fromB" : "_fromA");
                         });

}  // namespace

TEST_F(KitGlTest, PopMatricesRestoresBothMatricesAndLeavesModelViewCurrent) {
    startingStateA();
    const GlState before = readGlState();
    gl::pushMatrices();
    // Overwrites both matrices, so the pop has something to undo.
    gl::setMatrices(specimenCamera());
    // With a third stack current, popMatrices passes only if it selects the projection and
    // modelview stacks itself.
    glMatrixMode(GL_TEXTURE);
    gl::popMatrices();
    expectSameGlState(readGlState(), [&] {
        GlState s = before;
        s.matrixMode = GL_MODELVIEW;
        return s;
    }());
}

TEST_F(KitGlTest, RotateByAFromToQuaternionTurnsFromOntoTo) {
    // The palm rings' case: the ring plane (x-y) turned from "up from the device" onto
    // the hand's direction lies horizontal, centred on the palm.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const Vec3f palm(0, 200, 0), handDir(0, 0, -1);
    gl::translate(palm);
    // Translating first means ring points are turned about their own centre and then moved to the
    // palm. The other order would swing the palm itself round to (0, 0, -200).
    gl::rotate(Quatf(palm, handDir));
    std::array<GLfloat, 16> mv{};
    glGetFloatv(GL_MODELVIEW_MATRIX, mv.data());
    const cinder::Matrix44f m(mv);
    for (const Vec3f ringPoint : {Vec3f(50, 0, 0), Vec3f(0, 50, 0), Vec3f(-30, 40, 0)}) {
        // For example (0, 50, 0) turns to (0, 0, -50) and lands at (0, 200, -50): level with the
        // palm and still 50 away from it.
        const Vec3f p = m.transformPoint(ringPoint);
        EXPECT_NEAR(p.y, 200.0f, 1e-4f);
        EXPECT_NEAR((p - palm).length(), ringPoint.length(), 1e-3f);
    }
    // A direction ignores the translation, so only the turn is measured: (0, 1, 0) must become (0,
    // 0, -1).
    const Vec3f turned = m.transformVec(palm.normalized());
    EXPECT_NEAR(turned.x, handDir.x, 1e-6f);
    EXPECT_NEAR(turned.y, handDir.y, 1e-6f);
    EXPECT_NEAR(turned.z, handDir.z, 1e-6f);
}

TEST_F(KitGlTest, ClearReadsBackAsTheColourAndClearsDepthEvenWithWritesOff) {
    // Fills the depth buffer with a value other than 1, so that the later 1.0 can only come from
    // gl::clear. This must precede glDepthMask(GL_FALSE), which would block the fill.
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    glDepthMask(GL_FALSE);
    gl::clear(ColorA(0.2f, 0.4f, 0.6f, 1), true);
    const auto rgba = pixel(10, 50);
    // 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153, with one step allowed for rounding.
    EXPECT_NEAR(rgba[0], 51, 1);
    EXPECT_NEAR(rgba[1], 102, 1);
    EXPECT_NEAR(rgba[2], 153, 1);
    EXPECT_EQ(rgba[3], 255);
    GLfloat depth = 0;
    glReadPixels(10, 50, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(depth, 1.0f, 1e-6f);

    // Without the depth flag only the colour is cleared.
    glClearDepth(0.25);
    // Takes effect only because the gl::clear above left depth writes on.
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    gl::clear(ColorA(1, 1, 1, 1), false);
    glReadPixels(10, 50, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(depth, 0.25f, 1e-6f);
    EXPECT_EQ(pixel(10, 50), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
}
