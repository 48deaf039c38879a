// The main interface file loader. Every fault of the file (and only those) becomes an
// InterfaceLoadError naming the file and the fault; nothing is half-shown: windows are
// shown only after the whole file has been read, built and connected.
#include "appkit/InterfaceLoader.h"

#include <boost/json.hpp>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "appkit/Application.h"
#include "appkit/ClassRegistry.h"
#include "appkit/View.h"
#include "appkit/Window.h"

namespace appkit {

namespace {

namespace json = boost::json;

// Turns one interface file into connected objects in passes, so that entries may refer to others
// that come later in the file. load() first builds each object and indexes it by id, then puts
// views into their windows, resolves connections and the delegate, and finally runs the outlet
// setters. Any fault leaves through fail() as an exception, and the local shared pointers then
// release what was built. Application-wide effects are left to loadInterfaceFile().
class Loader {
public:
    explicit Loader(std::string path) : path_(std::move(path)) {}

    // Never returning is what lets callers use a pointer right after checking it, without an else
    // branch.
    [[noreturn]] void fail(const std::string& fault) const {
        throw InterfaceLoadError(path_ + ": " + fault);
    }

    json::object readFile() const {
        std::ifstream in(path_, std::ios::binary);
        if (!in) fail("cannot be read");
        std::stringstream text;
        text << in.rdbuf();
        // Only a real read error counts here; an empty file passes and is then rejected by the
        // parser.
        if (in.bad()) fail("cannot be read");
        json::error_code error;
        json::value document = json::parse(text.str(), error);
        if (error) fail("not valid JSON: " + error.message());
        if (!document.is_object()) fail("not a JSON object");
        return std::move(document.as_object());
    }

    // The text in where identifies the object or connection in the message. A missing field and
    // one of the wrong type are separate faults; an empty string is accepted.
    std::string stringField(const json::object& object, const char* name,
                            const std::string& where) const {
        const json::value* value = object.if_contains(name);
        if (!value) fail(where + " has no \"" + name + "\"");
        if (!value->is_string()) fail(where + ": \"" + name + "\" is not a string");
        return std::string(value->as_string());
    }

    // Integers and fractions are both accepted and become doubles. [10, 20, 300, 200] gives origin
    // (10, 20) and size 300 by 200; a zero width or height passes, a negative one fails, and a
    // negative origin is fine.
    Rect rectField(const json::value& value, const char* name, const std::string& where) const {
        const json::array* array = value.if_array();
        if (!array || array->size() != 4)
            fail(where + ": \"" + name + "\" is not [x, y, width, height]");
        double numbers[4];
        for (size_t i = 0; i < 4; ++i) {
            const json::value& item = (*array)[i];
            if (!item.is_number() || !std::isfinite(item.to_number<double>()))
                fail(where + ": \"" + name + "\" holds something other than a number");
            numbers[i] = item.to_number<double>();
        }
        if (numbers[2] < 0 || numbers[3] < 0)
            fail(where + ": \"" + name + "\" has a negative size");
        return makeRect(numbers[0], numbers[1], numbers[2], numbers[3]);
    }

    // One entry of the file with the object made from it. The shared pointer keeps the object
    // alive while later passes hold raw pointers or indexes to it.
    struct Built {
        std::string id;
        std::string className;
        std::shared_ptr<Object> object;
        const ClassRegistry::Entry* entry = nullptr;  // null for windows
    };

    LoadedInterface load() {
        json::object root = readFile();
        const json::value* objects = root.if_contains("objects");
        if (!objects || !objects->is_array()) fail("\"objects\" is missing or not an array");

        std::vector<Built> built;
        std::map<std::string, size_t> byId;
        // Placement waits for the second pass because the window may be defined after the view. If
        // object 0 is a view naming "w" and object 1 is that window, {0, "w"} is noted here and
        // resolved once both exist.
        std::vector<std::pair<size_t, std::string>> placements;  // view index, window id

        for (size_t i = 0; i < objects->as_array().size(); ++i) {
            const json::value& item = objects->as_array()[i];
            std::string where = "object " + std::to_string(i);
            if (!item.is_object()) fail(where + " is not a JSON object");
            const json::object& fields = item.as_object();
            Built b;
            b.id = stringField(fields, "id", where);
            where = "object \"" + b.id + "\"";
            // Windows and other objects share one id space, so a window and a view cannot have the
            // same id.
            if (byId.count(b.id)) fail(where + " is defined twice");
            b.className = stringField(fields, "class", where);

            // Windows are handled before the registry is asked, since they need their rectangle at
            // construction. The title is optional and defaults to empty.
            if (b.className == "Window") {
                const json::value* rect = fields.if_contains("contentRect");
                if (!rect) fail(where + " has no \"contentRect\"");
                std::string title;
                if (fields.contains("title")) title = stringField(fields, "title", where);
                b.object = std::make_shared<Window>(rectField(*rect, "contentRect", where), title);
            } else {
                b.entry = ClassRegistry::shared().find(b.className);
                if (!b.entry) fail(where + " names the unknown class \"" + b.className + "\"");
                b.object = b.entry->make();
                if (!b.object) fail(where + ": class \"" + b.className + "\" made nothing");
                // The frame is optional; without it initWithFrame() is not called from here.
                if (const json::value* frame = fields.if_contains("frame")) {
                    auto view = std::dynamic_pointer_cast<View>(b.object);
                    if (!view)
                        fail(where + " has a \"frame\" but \"" + b.className + "\" is not a view");
                    view->initWithFrame(rectField(*frame, "frame", where));
                }
                if (fields.contains("window")) {
                    if (!std::dynamic_pointer_cast<View>(b.object))
                        fail(where + " has a \"window\" but \"" + b.className + "\" is not a view");
                    // built.size() is the index this object will get when it is pushed below; byId
                    // relies on the same rule, so nothing may be pushed in between.
                    placements.emplace_back(built.size(), stringField(fields, "window", where));
                }
            }
            byId[b.id] = built.size();
            built.push_back(std::move(b));
        }

        // The returned reference points into built, which must not grow from here on. The where
        // argument names the referring entry, so the message points at the place holding the bad
        // id.
        auto find = [&](const std::string& id, const std::string& where) -> Built& {
            auto found = byId.find(id);
            if (found == byId.end()) fail(where + " names the unknown id \"" + id + "\"");
            return built[found->second];
        };

        for (const auto& [viewIndex, windowId] : placements) {
            Built& window = find(windowId, "object \"" + built[viewIndex].id + "\"");
            auto asWindow = std::dynamic_pointer_cast<Window>(window.object);
            if (!asWindow)
                fail("object \"" + built[viewIndex].id + "\": \"" + windowId +
                     "\" is not a window");
            // The static cast is sound because a placement is recorded only after a dynamic cast
            // to View succeeded. Placements run in file order, so when two views name the same
            // window, the later one is set last.
            asWindow->setContentView(std::static_pointer_cast<View>(built[viewIndex].object));
        }

        // Outlets are set only once the whole file has been read: an outlet set before a
        // later fault could tie objects into a cycle that nothing would ever break.
        struct Outlet {
            const ClassRegistry::OutletSetter* setter;
            Object* owner;
            std::shared_ptr<Object> value;
        };
        std::vector<Outlet> outlets;
        if (const json::value* connections = root.if_contains("connections")) {
            if (!connections->is_array()) fail("\"connections\" is not an array");
            for (size_t i = 0; i < connections->as_array().size(); ++i) {
                const json::value& item = connections->as_array()[i];
                std::string where = "connection " + std::to_string(i);
                if (!item.is_object()) fail(where + " is not a JSON object");
                const json::object& fields = item.as_object();
                Built& source = find(stringField(fields, "source", where), where);
                std::string outlet = stringField(fields, "outlet", where);
                Built& destination = find(stringField(fields, "destination", where), where);
                const ClassRegistry::OutletSetter* setter = nullptr;
                // Windows have no registry entry, so setter stays null and they cannot be the
                // source of a connection, though they can be a destination.
                if (source.entry) {
                    auto found = source.entry->outlets.find(outlet);
                    if (found != source.entry->outlets.end()) setter = &found->second;
                }
                if (!setter)
                    fail(where + ": class \"" + source.className + "\" has no outlet \"" + outlet +
                         "\"");
                // The setter points into the registry and the owner is kept alive by built, so
                // both hold until the setters run below.
                outlets.push_back({setter, source.object.get(), destination.object});
            }
        }

        LoadedInterface loaded;
        if (const json::value* delegate = root.if_contains("delegate")) {
            if (!delegate->is_string()) fail("\"delegate\" is not a string");
            loaded.delegate = find(std::string(delegate->as_string()), "\"delegate\"").object;
        }
        // By now every id, outlet name and the delegate has been checked, so no fault of the file
        // can leave some outlets set and others not.
        for (Outlet& outlet : outlets) (*outlet.setter)(*outlet.owner, std::move(outlet.value));
        for (const Built& b : built) {
            // File order is kept in both lists, which fixes the order of the awakeFromNib() calls
            // and of showing the windows.
            loaded.objects.push_back(b.object);
            if (auto window = std::dynamic_pointer_cast<Window>(b.object))
                loaded.windows.push_back(window);
        }
        return loaded;
    }

private:
    std::string path_;
};

}  // namespace

LoadedInterface loadInterfaceFile(const std::string& path) {
    LoadedInterface loaded = Loader(path).load();
    // Only a file read whole reaches this point: no fault can come after a side effect.
    if (loaded.delegate) Application::shared().setDelegate(loaded.delegate);
    // The order matters: each object wakes with its outlets connected and the delegate already
    // set, and no window is shown until all of them have woken.
    for (const auto& object : loaded.objects) object->awakeFromNib();
    for (const auto& window : loaded.windows) window->makeKeyAndOrderFront();
    return loaded;
}

}  // namespace appkit
