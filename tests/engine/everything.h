// A component with one designer field of every kind the data files carry, for the tests and the
// fuzz harness of the data readers.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/bind.h"
#include "engine/data/resources.h"

// (At the top level, so that the data files name it "Everything".)
class Everything : public engine::Component {
public:
    // The order matters: the values 0, 1 and 2 index the name list at the end of the file, and
    // copies are written with the number.
    enum class Mode { Point, Circle, Range };

    // A value nested in a component, with a binding of its own. It carries a reference too, so
    // reference handling is tested below the top level of fields.
    struct Record {
        std::string path;
        int count = 0;
        engine::Ref<engine::GameObject> target;
        static void Bind(engine::RecordBinder<Record>& b) {
            b.field("path", &Record::path).field("count", &Record::count).field("target", &Record::target);
        }
        // Compares path, count and target, which lets the copy test compare whole lists of
        // records.
        bool operator==(const Record&) const = default;
    };

    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    Mode mode = Mode::Point;
    engine::Vec2 v2;
    engine::Vec3 v3;
    engine::Color color;
    std::vector<engine::Color32> bytes;
    engine::Rect rect;
    engine::Mat4 matrix;
    std::vector<int> list;
    std::map<std::string, float> table;
    Record record;
    std::vector<Record> records;
    engine::Ref<engine::GameObject> object;
    std::vector<engine::Ref<engine::GameObject>> objects;
    engine::Ref<engine::Transform> transformRef;
    engine::Ref<Everything> sibling;
    std::shared_ptr<engine::TextAsset> text;
    engine::Event<> onDone;
    // Not bound below, so it is neither read from a file nor carried into a copy. It starts empty
    // in each instance and shows which one an event reached.
    std::string lastCall;
    void Hit(const std::string& arg) { lastCall = arg; }

    // The quoted names are the keys used in the data files. A new field must be added here as
    // well, or the reader reports its key as unknown; an operation must be listed for an event to
    // call it by name.
    static void Bind(engine::ClassBinder<Everything>& c) {
        c.field("i", &Everything::i).field("f", &Everything::f).field("b", &Everything::b).field("s", &Everything::s)
         .field("mode", &Everything::mode).field("v2", &Everything::v2).field("v3", &Everything::v3)
         .field("color", &Everything::color).field("bytes", &Everything::bytes).field("rect", &Everything::rect)
         .field("matrix", &Everything::matrix).field("list", &Everything::list)
         .field("table", &Everything::table).field("record", &Everything::record)
         .field("records", &Everything::records).field("object", &Everything::object)
         .field("objects", &Everything::objects)
         .field("transformRef", &Everything::transformRef).field("sibling", &Everything::sibling)
         .field("text", &Everything::text).field("onDone", &Everything::onDone)
         .operation("Hit", &Everything::Hit);
    }
};

template <>
struct engine::EnumNames<Everything::Mode> {
    // One name for each Mode, in the order of its values, so that "Range" at index 2 stands for
    // Mode::Range. Reordering one list without the other would give files a different mode without
    // an error.
    static constexpr std::array names{"Point", "Circle", "Range"};
};
