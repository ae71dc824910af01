/*
 * Translates between the variants that carry Java arguments and results and the JavaType names for
 * them, and numbers the bridges as they are constructed.
 */
#include "platform/java_bridge.h"

#include <atomic>

namespace platform {

namespace {
// Atomic, so bridges constructed on different threads still get different numbers.
std::atomic<uint64_t> g_nextSerial{1};
}

JavaBridge::JavaBridge() : m_serial(g_nextSerial++) {}

JavaType TypeOf(const JavaArg& arg) {
    // Indexed by the variant's alternative, so the order must follow JavaArg: an int64_t has index
    // 1 and gives Long.
    static constexpr JavaType kinds[] = {JavaType::Int, JavaType::Long, JavaType::Boolean, JavaType::Float,
                                         JavaType::String};
    return kinds[arg.index()];
}

JavaType TypeOf(const JavaValue& value) {
    static constexpr JavaType kinds[] = {JavaType::Void,  JavaType::Boolean, JavaType::Int,
                                         JavaType::Float, JavaType::String,  JavaType::Object};
    return kinds[value.index()];
}

JavaValue NeutralValue(JavaType type) {
    switch (type) {
        case JavaType::Boolean: return false;
        case JavaType::Int:
        // JavaValue has no 64-bit alternative, so a long is answered as an int32_t, for which
        // TypeOf then reports Int.
        case JavaType::Long: return int32_t{0};
        case JavaType::Float: return 0.0f;
        case JavaType::String: return std::string();
        case JavaType::Object: return JavaObject{};
        case JavaType::Void: break;
    }
    return {};
}

const char* JavaTypeName(JavaType type) {
    switch (type) {
        case JavaType::Void: return "void";
        case JavaType::Boolean: return "boolean";
        case JavaType::Int: return "int";
        case JavaType::Long: return "long";
        case JavaType::Float: return "float";
        case JavaType::String: return "String";
        case JavaType::Object: return "Object";
    }
    return "?";
}

}  // namespace platform
