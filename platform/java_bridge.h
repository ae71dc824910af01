// The bridge to Java code on an Android device: read a static field of a class, call a static or
// instance method by class and method name with typed arguments. A failure on the Java side (a
// missing class, field or method, a call on a null object, an exception thrown by the Java code)
// reaches the caller as a JavaException.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// A Java object held across the bridge; none when `handle` is 0.
struct JavaObject {
    uint64_t handle = 0;
    std::string className;
    explicit operator bool() const { return handle != 0; }
};

// The Java types of arguments and results.
enum class JavaType { Void, Boolean, Int, Long, Float, String, Object };

// One argument, typed as the Java method takes it: int, long, boolean, float or String.
using JavaArg = std::variant<int32_t, int64_t, bool, float, std::string>;
JavaType TypeOf(const JavaArg& arg);

// A result: nothing (void), boolean, int, float, String or an object.
using JavaValue = std::variant<std::monostate, bool, int32_t, float, std::string, JavaObject>;
JavaType TypeOf(const JavaValue& value);
// false, 0, 0, "", none; nothing for void.
JavaValue NeutralValue(JavaType type);
const char* JavaTypeName(JavaType type);

class JavaException : public std::runtime_error {
public:
    explicit JavaException(const std::string& what) : std::runtime_error(what) {}
};

class JavaBridge {
public:
    JavaBridge();
    virtual ~JavaBridge() = default;
    JavaBridge(const JavaBridge&) = delete;
    JavaBridge& operator=(const JavaBridge&) = delete;

    // The object held in a static field of a class.
    virtual JavaObject GetStaticObject(std::string_view className, std::string_view field) = 0;
    // Calls a static method, expecting a result of type `result`.
    virtual JavaValue CallStatic(std::string_view className, std::string_view method,
                                 std::span<const JavaArg> args, JavaType result) = 0;
    // Calls a method of an object, expecting a result of type `result`.
    virtual JavaValue Call(const JavaObject& target, std::string_view method, std::span<const JavaArg> args,
                           JavaType result) = 0;

    // Distinguishes bridges, so that Java objects cached from one are not used with another.
    uint64_t serial() const { return m_serial; }

private:
    uint64_t m_serial;
};

// The engine's player class; its static field "currentActivity" is the current Android activity.
inline constexpr std::string_view kEnginePlayerClass = "org.brindlemoor.engine.GamePlayer";
inline constexpr std::string_view kCurrentActivityField = "currentActivity";

// No Java here: every field reads as none and every call returns the neutral value of its type.
class DesktopJavaBridge final : public JavaBridge {
public:
    JavaObject GetStaticObject(std::string_view, std::string_view) override { return {}; }
    JavaValue CallStatic(std::string_view, std::string_view, std::span<const JavaArg>, JavaType result) override {
        return NeutralValue(result);
    }
    JavaValue Call(const JavaObject&, std::string_view, std::span<const JavaArg>, JavaType result) override {
        return NeutralValue(result);
    }
};

}  // namespace platform
