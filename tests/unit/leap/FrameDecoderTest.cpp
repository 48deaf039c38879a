// Proves the decoder's reading rules on whole messages: what each kind of message means,
// that sparse and oddly typed-but-acceptable messages are read with defaults, that every
// unreadable one is dropped whole, and that decoded frames never change afterwards.
#include <Leap.h>
#include <gtest/gtest.h>

#include <string>

#include "FrameDecoder.h"
#include "HandModel.h"

using Leap::internal::FrameDecoder;
using Kind = FrameDecoder::Kind;

namespace {

// The protocol description's example: one right hand with five fingers.
const char* const documentExample = R"({"currentFrameRate":112.36,"devices":[],"gestures":[],
 "hands":[{"id":57,"type":"right","confidence":0.93,"grabStrength":0.04,"pinchStrength":0.0,
   "direction":[0.06006,0.12011,-0.99094],"palmNormal":[0.02996,-0.9925,-0.11849],
   "palmPosition":[12.35,204.8,18.62],"stabilizedPalmPosition":[12.77,204.62,19.39],
   "palmVelocity":[12.31,-4.072,6.845],"palmWidth":84.57,
   "sphereCenter":[14.5088,158.6012,1.0413],"sphereRadius":78.43,"timeVisible":3.2154,
   "r":[[1,0,0],[0,1,0],[0,0,1]],"s":1.0,"t":[0,0,0]}],
 "id":152873,"interactionBox":{"center":[0,200,0],"size":[230.0,230.0,150.0]},
 "pointables":[
  {"id":570,"handId":57,"tool":false,"type":0,"extended":true,"direction":[-0.4332,-0.24658,-0.86691],
   "tipPosition":[-67.6983,182.5038,-51.0502],"stabilizedTipPosition":[-66.7983,182.1038,-49.7502],
   "tipVelocity":[14.2,-6.3,9.8],"length":50.8,"width":19.6,"touchZone":"hovering","touchDistance":0.61,"timeVisible":3.2154},
  {"id":571,"handId":57,"tool":false,"type":1,"extended":true,"direction":[0.01362,-0.00051,-0.99991],
   "tipPosition":[-5.6847,212.4204,-96.5509],"stabilizedTipPosition":[-4.7847,212.0204,-95.2509],
   "tipVelocity":[15.2,-6.3,8.8],"length":56.9,"width":18.4,"touchZone":"hovering","touchDistance":0.38,"timeVisible":3.2154},
  {"id":572,"handId":57,"tool":false,"type":2,"extended":true,"direction":[0.06364,-0.01905,-0.99779],
   "tipPosition":[18.6195,211.8211,-106.588],"stabilizedTipPosition":[19.5195,211.4211,-105.288],
   "tipVelocity":[16.2,-6.3,7.8],"length":63.7,"width":18.1,"touchZone":"hovering","touchDistance":0.47,"timeVisible":3.2154},
  {"id":573,"handId":57,"tool":false,"type":3,"extended":true,"direction":[0.11343,-0.05747,-0.99188],
   "tipPosition":[41.4713,208.8948,-97.4075],"stabilizedTipPosition":[42.3713,208.4948,-96.1075],
   "tipVelocity":[17.2,-6.3,6.8],"length":61.0,"width":17.2,"touchZone":"hovering","touchDistance":0.52,"timeVisible":3.2154},
  {"id":574,"handId":57,"tool":false,"type":4,"extended":true,"direction":[0.18109,-0.11495,-0.97673],
   "tipPosition":[60.4008,205.4556,-72.9809],"stabilizedTipPosition":[61.3008,205.0556,-71.6809],
   "tipVelocity":[18.2,-6.3,5.8],"length":48.2,"width":15.8,"touchZone":"hovering","touchDistance":0.66,"timeVisible":3.2154}],
 "r":[[1,0,0],[0,1,0],[0,0,1]],"s":1.0,"t":[0,0,0],"timestamp":27514098765})";

// The kind is checked with EXPECT_EQ because gtest's ASSERT macros only work in functions that
// return void. A message of another kind is therefore reported with its text, and the caller still
// gets m.frame and runs on.
Leap::Frame decodeFrame(FrameDecoder& d, const std::string& text) {
    FrameDecoder::Message m = d.decode(text);
    EXPECT_EQ(m.kind, Kind::Frame) << text;
    return m.frame;
}

}  // namespace

// Scalars such as sphereRadius are compared with EXPECT_EQ, not EXPECT_NEAR, so the decoder must
// arrive at the very float the compiler makes of the same decimal text.
TEST(FrameDecoder, ReadsTheDocumentedExampleFrame) {
    FrameDecoder d;
    Leap::Frame f = decodeFrame(d, documentExample);
    EXPECT_TRUE(f.isValid());
    EXPECT_EQ(f.id(), 152873);
    // 27514098765 is above 4294967295, so a timestamp squeezed through 32 bits anywhere on the way
    // would fail here.
    EXPECT_EQ(f.timestamp(), 27514098765);
    ASSERT_EQ(f.hands().count(), 1);
    Leap::Hand h = f.hands()[0];
    EXPECT_TRUE(h.isValid());
    EXPECT_EQ(h.id(), 57);
    EXPECT_EQ(h.palmPosition(), Leap::Vector(12.35f, 204.8f, 18.62f));
    EXPECT_EQ(h.palmVelocity(), Leap::Vector(12.31f, -4.072f, 6.845f));
    EXPECT_EQ(h.palmNormal(), Leap::Vector(0.02996f, -0.9925f, -0.11849f));
    EXPECT_EQ(h.direction(), Leap::Vector(0.06006f, 0.12011f, -0.99094f));
    EXPECT_EQ(h.sphereCenter(), Leap::Vector(14.5088f, 158.6012f, 1.0413f));
    EXPECT_EQ(h.sphereRadius(), 78.43f);
    Leap::FingerList fingers = h.fingers();
    ASSERT_EQ(fingers.count(), 5);
    // Both tables follow the order of "pointables" in the message. Entry i belongs to id 570 + i,
    // so the loop also proves that fingers() keeps the message's order.
    const float lengths[] = {50.8f, 56.9f, 63.7f, 61.0f, 48.2f};
    const float widths[] = {19.6f, 18.4f, 18.1f, 17.2f, 15.8f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fingers[i].id(), 570 + i);
        EXPECT_TRUE(fingers[i].isValid());
        EXPECT_FALSE(fingers[i].isTool());
        EXPECT_EQ(fingers[i].length(), lengths[i]);
        EXPECT_EQ(fingers[i].width(), widths[i]);
    }
    // Finger 1 stands for the vector members. Its stabilized tip starts at -4.7847 and its plain
    // tip at -5.6847, so reading the wrong one of these similar members shows up.
    EXPECT_EQ(fingers[1].direction(), Leap::Vector(0.01362f, -0.00051f, -0.99991f));
    EXPECT_EQ(fingers[1].tipPosition(), Leap::Vector(-5.6847f, 212.4204f, -96.5509f));
    EXPECT_EQ(fingers[1].tipVelocity(), Leap::Vector(15.2f, -6.3f, 8.8f));
}

// One decoder reads all rows in turn, so a value carried over from an earlier message is caught:
// the row after {"version":3} is a device event and must report version 0.
TEST(FrameDecoder, TellsTheKindsOfMessageApart) {
    struct Case {
        const char* text;
        Kind kind;
        // The defaults are expectations too. The row {"id":1,"version":6} leaves them out, so it
        // demands a frame whose message reports version 0, although the text says 6.
        bool attached = false;
        bool streaming = false;
        int version = 0;
    };
    // The rows give "type" and "state" in either order, so the decoder must not depend on which
    // comes first. A deviceEvent carries an object as state, while deviceConnect carries a bare
    // boolean that sets attached and streaming together. An event of an unknown type is Ignored,
    // which is a different result from Dropped.
    const Case cases[] = {
        {R"({"serviceVersion":"2.3.1+33747","version":6})", Kind::Version, false, false, 6},
        {R"({"version":3})", Kind::Version, false, false, 3},
        {R"({"event":{"state":{"attached":true,"id":"X","streaming":true,"type":"peripheral"},"type":"deviceEvent"}})",
         Kind::DeviceEvent, true, true},
        {R"({"event":{"type":"deviceEvent","state":{"attached":true,"streaming":false}}})",
         Kind::DeviceEvent, true, false},
        // Not attached means not streaming, whatever the flag says.
        {R"({"event":{"type":"deviceEvent","state":{"attached":false,"streaming":true}}})",
         Kind::DeviceEvent, false, false},
        {R"({"event":{"type":"deviceEvent"}})", Kind::DeviceEvent, false, false},
        {R"({"event":{"type":"deviceConnect","state":true}})", Kind::DeviceEvent, true, true},
        {R"({"event":{"state":false,"type":"deviceConnect"}})", Kind::DeviceEvent, false, false},
        {R"({"event":{"type":"deviceConnected","state":true}})", Kind::DeviceEvent, true, true},
        {R"({"event":{"type":"deviceDisconnect"}})", Kind::DeviceEvent, false, false},
        {R"({"event":{"type":"somethingNew","state":{"x":1}}})", Kind::Ignored},
        // An id or timestamp makes it a frame, a version member notwithstanding.
        {R"({"id":1,"version":6})", Kind::Frame},
        {R"({"timestamp":1,"version":6,"id":2})", Kind::Frame},
    };
    FrameDecoder d;
    for (const Case& c : cases) {
        FrameDecoder::Message m = d.decode(c.text);
        EXPECT_EQ(m.kind, c.kind) << c.text;
        EXPECT_EQ(m.attached, c.attached) << c.text;
        EXPECT_EQ(m.streaming, c.streaming) << c.text;
        EXPECT_EQ(m.version, c.version) << c.text;
    }
}

// Leniency covers what is absent, unknown or written in another number format. A known member
// holding the wrong type is not forgiven; DropsUnreadableMessagesWhole holds those cases.
TEST(FrameDecoder, ReadsLenientlyWithDefaults) {
    FrameDecoder d;

    // Missing members read as zero, false or empty; the id keeps the object valid.
    Leap::Frame sparse =
        decodeFrame(d, R"({"id":7,"hands":[{"id":2}],"pointables":[{"id":3,"handId":2}]})");
    EXPECT_EQ(sparse.timestamp(), 0);
    Leap::Hand h = sparse.hands()[0];
    EXPECT_TRUE(h.isValid());
    EXPECT_EQ(h.palmPosition(), Leap::Vector());
    EXPECT_EQ(h.sphereRadius(), 0.0f);
    // The pointable's handId of 2 matches the hand's id of 2, and that match alone makes it a
    // finger of this hand.
    ASSERT_EQ(h.fingers().count(), 1);
    EXPECT_FALSE(h.fingers()[0].isTool());
    EXPECT_EQ(h.fingers()[0].length(), 0.0f);

    // Integers for floats and floats for integers; 64-bit ids and timestamps.
    Leap::Frame numbers = decodeFrame(
        d,
        R"({"id":1.0e10,"timestamp":9007199254740993,"hands":[{"id":4.0,"palmPosition":[1,-2,3],"sphereRadius":80}],
              "pointables":[{"id":41,"handId":4.0,"length":60,"width":17.5,"tool":true}]})");
    // The id is written as 1.0e10, so a number in exponent form must still become a whole 64-bit
    // id. The value is also too large for 32 bits.
    EXPECT_EQ(numbers.id(), 10000000000);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. Reading it by way of a double
    // would give 9007199254740992.
    EXPECT_EQ(numbers.timestamp(), 9007199254740993);
    EXPECT_EQ(numbers.hands()[0].id(), 4);
    EXPECT_EQ(numbers.hands()[0].palmPosition(), Leap::Vector(1, -2, 3));
    EXPECT_EQ(numbers.hands()[0].sphereRadius(), 80.0f);
    // Hand id and handId are both written as 4.0 here, so the link has to be made on the converted
    // integers.
    ASSERT_EQ(numbers.hands()[0].fingers().count(), 1);
    // A tool that names a hand is listed in fingers() like the rest; isTool() is what tells it
    // apart.
    EXPECT_TRUE(numbers.hands()[0].fingers()[0].isTool());
    EXPECT_EQ(numbers.hands()[0].fingers()[0].length(), 60.0f);

    // Unknown members of any type and depth are skipped, escaped keys are still known,
    // and a repeated list replaces the first.
    Leap::Frame odd = decodeFrame(d, R"({"extra":{"hands":[1,{"id":"x"}],"z":[[[null]]]},"id":9,
        "hands":[{"id":1}],"hands":[{"palm\u0050osition":[5,6,7],"id":8,"bones":[[1,2],{"a":null}],
        "sphereRadius":50,"unknown":"text"}],"gestures":[{"type":"circle","center":[1,2,3]}]})");
    // One hand with id 8 means the second "hands" list took the place of the first. Appending
    // would give two hands, and keeping the first would give id 1. The "hands" inside "extra" must
    // not count either, since its entries would make the message unreadable.
    ASSERT_EQ(odd.hands().count(), 1);
    EXPECT_EQ(odd.hands()[0].id(), 8);
    EXPECT_EQ(odd.hands()[0].palmPosition(), Leap::Vector(5, 6, 7));
    EXPECT_EQ(odd.hands()[0].sphereRadius(), 50.0f);
}

// The hand with id 0 is there because a missing handId could be mistaken for zero. Pointable 77
// has no handId, 99 names -1 and 60 names hand 6, which is not in the list, so none of the three
// may turn up under a hand.
TEST(FrameDecoder, GivesEachHandThePointablesThatNameIt) {
    FrameDecoder d;
    Leap::Frame f = decodeFrame(d, R"({"id":1,"hands":[{"id":0},{"id":5},{"sphereRadius":3}],
        "pointables":[{"id":50,"handId":5},{"id":99,"handId":-1,"tool":true},{"id":51,"handId":5,"tool":true},
                      {"id":77},{"id":60,"handId":6}]})");
    ASSERT_EQ(f.hands().count(), 3);
    // A pointable that names no hand belongs to none, not even to hand 0.
    EXPECT_EQ(f.hands()[0].fingers().count(), 0);
    // Pointables 50 and 51 stand apart in the message with 99 between them. They must still come
    // out together and in message order.
    Leap::FingerList five = f.hands()[1].fingers();
    ASSERT_EQ(five.count(), 2);
    EXPECT_EQ(five[0].id(), 50);
    EXPECT_FALSE(five[0].isTool());
    EXPECT_EQ(five[1].id(), 51);
    EXPECT_TRUE(five[1].isTool());
    // A hand without an id is there but invalid, with no fingers.
    EXPECT_FALSE(f.hands()[2].isValid());
    // Validity hangs on the id alone; the other members of a hand without one are still read.
    EXPECT_EQ(f.hands()[2].sphereRadius(), 3.0f);
    // Pointable 77 has no handId and this hand has no id. Two missing ids must not count as a
    // match.
    EXPECT_EQ(f.hands()[2].fingers().count(), 0);

    // Indexes out of range give invalid objects that read as zeros.
    for (int index : {-1, 3, 1000}) {
        EXPECT_FALSE(f.hands()[index].isValid());
        EXPECT_EQ(f.hands()[index].fingers().count(), 0);
    }
    // This list holds two fingers, so 2 is the first index past its end, as 3 is for the three
    // hands above.
    for (int index : {-1, 2}) {
        EXPECT_FALSE(five[index].isValid());
        EXPECT_EQ(five[index].tipPosition(), Leap::Vector());
        EXPECT_FALSE(five[index].isTool());
    }
    EXPECT_FALSE(Leap::Frame().isValid());
    EXPECT_EQ(Leap::Frame().hands().count(), 0);
}

TEST(FrameDecoder, DropsUnreadableMessagesWhole) {
    // The 40 brackets are balanced and sit in an unknown member that would otherwise be skipped,
    // so only the nesting depth can get this message dropped. The three levels of "z" in
    // ReadsLenientlyWithDefaults are accepted.
    std::string deep = R"({"id":1,"x":)" + std::string(40, '[') + std::string(40, ']') + "}";
    // Many rows differ from a readable message in one place, which pins the rule to that place. A
    // null palmPosition is dropped although a missing one reads as zeros. Number limits depend on
    // the member: 3000000000 is too large for a hand id, while the frame id takes 10000000000 in
    // another test. 18446744073709551615 is 2^64 - 1, beyond a signed 64-bit value, and 1e300 is
    // beyond a float.
    const std::string cases[] = {
        "",
        "hello",
        R"({"id":1,"hands":[{"id":57,"palmPosition":[1.0,2.)",
        R"({"id":1} trailing)",
        R"([{"id":1}])",
        "42",
        R"("text")",
        // members of the wrong type
        R"({"id":"1"})",
        R"({"id":1,"timestamp":true})",
        R"({"id":1,"hands":{}})",
        R"({"id":1,"hands":[5]})",
        R"({"id":1,"hands":[{"id":"a"}]})",
        R"({"id":1,"hands":[{"id":1,"sphereRadius":"big"}]})",
        R"({"id":1,"hands":[{"id":1,"palmPosition":"up"}]})",
        R"({"id":1,"hands":[{"id":1,"palmPosition":null}]})",
        R"({"id":1,"hands":[{"id":1,"direction":[0,1]}]})",
        R"({"id":1,"hands":[{"id":1,"direction":[0,1,0,0]}]})",
        R"({"id":1,"hands":[{"id":1,"direction":[0,"1",0]}]})",
        R"({"id":1,"hands":[{"id":1,"direction":[0,[1],0]}]})",
        R"({"id":1,"pointables":[{"id":1,"tool":1}]})",
        R"({"id":1,"pointables":[{"id":1,"handId":true}]})",
        R"({"id":1,"pointables":[{"id":1,"length":[]}]})",
        R"({"id":1,"pointables":"none"})",
        // numbers the values cannot hold
        R"({"id":1e30})",
        R"({"id":18446744073709551615})",
        R"({"id":1,"hands":[{"id":3000000000}]})",
        R"({"id":1,"hands":[{"id":1,"sphereRadius":1e300}]})",
        // a frame needs an id
        R"({})",
        R"({"timestamp":5,"hands":[]})",
        // events and versions of the wrong shape
        R"({"event":5})",
        R"({"event":{"type":"deviceEvent","state":true}})",
        R"({"event":{"type":"deviceConnect","state":{"attached":true}}})",
        R"({"event":{"type":"deviceEvent","state":{"attached":"yes"}}})",
        R"({"event":{"type":7}})",
        R"({"version":"6"})",
        deep,
    };
    // The decoder is shared by all rows and by the final check, so a failure that left it in a bad
    // state would spoil what follows.
    FrameDecoder d;
    for (const std::string& text : cases) {
        EXPECT_EQ(d.decode(text).kind, Kind::Dropped) << text;
    }
    // Still decodes after all that.
    EXPECT_EQ(d.decode(R"({"id":2})").kind, Kind::Frame);
}

TEST(FrameDecoder, TakesUpToOneMebibyteAndNoMore) {
    // The padding goes into an unknown member, so its content has no effect and the length alone
    // decides. Head is 19 characters long and leaves the string open; the quote and brace added
    // below close the message.
    std::string head = R"({"id":1,"padding":")";
    std::string exact =
        head + std::string(FrameDecoder::maxMessageSize - head.size() - 2, 'x') + "\"}";
    // Checks the arithmetic before the decoder is judged: 19 of head, maxMessageSize - 21 of
    // padding and 2 to close come to exactly the limit.
    ASSERT_EQ(exact.size(), FrameDecoder::maxMessageSize);
    FrameDecoder d;
    EXPECT_EQ(d.decode(exact).kind, Kind::Frame);
    // Taking away 1 instead of 2 leaves one more "x", so this message is well formed but one byte
    // over the limit.
    std::string over =
        head + std::string(FrameDecoder::maxMessageSize - head.size() - 1, 'x') + "\"}";
    EXPECT_EQ(d.decode(over).kind, Kind::Dropped);
}

TEST(FrameDecoder, ReadsAThousandHands) {
    std::string text = R"({"id":1,"hands":[)";
    for (int i = 0; i < 1000; ++i) {
        // The comma goes before every hand but the first. The std::string wrapper is needed
        // because two character pointers cannot be added. Each hand's radius equals its id, so a
        // mix-up between hands would show.
        text += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) +
                R"(,"sphereRadius":)" + std::to_string(i) + "}";
    }
    // The only pointable names the last hand, so linking has to work right to the end of a long
    // list.
    text += R"(],"pointables":[{"id":1,"handId":999}]})";
    FrameDecoder d;
    Leap::Frame f = decodeFrame(d, text);
    ASSERT_EQ(f.hands().count(), 1000);
    EXPECT_EQ(f.hands()[999].id(), 999);
    EXPECT_EQ(f.hands()[999].sphereRadius(), 999.0f);
    EXPECT_EQ(f.hands()[999].fingers().count(), 1);
}

// The radii 11, 22 and 33 mark which message a value came from. Seeing 22 or 33 in the first frame
// would mean that decoded frames share storage the decoder writes to again.
TEST(FrameDecoder, DecodedFramesStayAsTheyWereAfterLaterMessages) {
    FrameDecoder d;
    Leap::Frame first = decodeFrame(d, R"({"id":1,"hands":[{"id":1,"sphereRadius":11}]})");
    // The hand is taken out before the later messages and read after them, so the test covers a
    // Hand held on its own as well as the Frame.
    Leap::Hand kept = first.hands()[0];
    // A half-read message and a later frame must not touch what was handed out.
    EXPECT_EQ(d.decode(R"({"id":2,"hands":[{"id":2,"sphereRadius":22},{"id":"bad"}]})").kind,
              Kind::Dropped);
    // The dropped message had a good hand with radius 22 before the bad one. Neither this frame
    // nor the first may show any of it.
    Leap::Frame second = decodeFrame(d, R"({"id":3,"hands":[{"id":3,"sphereRadius":33}]})");
    EXPECT_EQ(first.id(), 1);
    EXPECT_EQ(first.hands().count(), 1);
    EXPECT_EQ(kept.id(), 1);
    EXPECT_EQ(kept.sphereRadius(), 11.0f);
    EXPECT_EQ(second.hands()[0].sphereRadius(), 33.0f);
}

TEST(FrameDecoder, ReadsTheSimulatorsFullFrame) {
    HandModel model(2, true);
    // The second argument comes back as the frame id below.
    std::string text = model.frameMessage(12.5, 4242, 1000, 110);
    // A real service's two-hand frame, bones and arm included, is about 10 KB.
    EXPECT_GT(text.size(), 8000u);
    EXPECT_LT(text.size(), 14000u);
    FrameDecoder d;
    Leap::Frame f = decodeFrame(d, text);
    EXPECT_EQ(f.id(), 4242);
    ASSERT_EQ(f.hands().count(), 2);
    EXPECT_EQ(f.hands()[0].id(), HandModel::firstHandId);
    EXPECT_EQ(f.hands()[1].id(), HandModel::secondHandId);
    // Adding a bool counts 1 for each tool. A total of one, together with the check on hand 0,
    // finger 1, proves that no other finger is marked as a tool.
    int tools = 0;
    for (int h = 0; h < 2; ++h) {
        Leap::FingerList fingers = f.hands()[h].fingers();
        ASSERT_EQ(fingers.count(), 5);
        for (int i = 0; i < 5; ++i) tools += fingers[i].isTool();
    }
    EXPECT_EQ(tools, 1);
    EXPECT_TRUE(f.hands()[0].fingers()[1].isTool());
}
