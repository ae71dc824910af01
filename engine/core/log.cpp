/*
 * Prints log lines to stderr and hands each one to the registered sinks, one of which a LogCapture
 * adds for as long as it lives. The print level, quiet flag and sink list sit in one shared state
 * behind a mutex. The level and quiet settings affect printing only; sinks receive every line.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    LogLevel printLevel = LogLevel::Info;
    bool quiet = false;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextToken = 1;
};

// Created on first use, so logging already works while other static objects are being built.
LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::vector<std::pair<int, Sink>> sinks;
    {
        std::lock_guard lock(s.mutex);
        // Relies on the enum order Info, Warning, Error: with the level at Warning, info lines are
        // not printed.
        if (!s.quiet && level >= s.printLevel) {
            // The length is passed along because a string_view need not end in a zero byte.
            std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
        }
        // Sinks are copied under the lock but called after it is released, so a sink can itself
        // log or remove a sink without deadlocking on the mutex.
        sinks = s.sinks;
    }
    LogEntry entry{level, std::string(text)};
    for (auto& [token, sink] : sinks) sink(entry);
}

void Log::SetPrintLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().printLevel = level;
}

void Log::SetQuiet(bool quiet) {
    std::lock_guard lock(State().mutex);
    State().quiet = quiet;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Tokens count up from 1 and are not reused after removal, so an old token cannot remove a
    // newer sink.
    int token = s.nextToken++;
    s.sinks.emplace_back(token, std::move(sink));
    return token;
}

void Log::RemoveSink(int token) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [token](auto& p) { return p.first == token; });
}

// The sink holds this object's address, which is why the destructor must unregister it and copying
// is disabled. The entry list is declared before the token, so it exists by the time the sink is
// registered.
LogCapture::LogCapture() : m_token(Log::AddSink([this](const LogEntry& e) { m_entries.push_back(e); })) {}

LogCapture::~LogCapture() { Log::RemoveSink(m_token); }

bool LogCapture::Contains(std::string_view fragment) const {
    for (auto& e : m_entries)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    for (auto& e : m_entries)
        if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (auto& e : m_entries) n += e.level == level;
    return n;
}

std::string LogCapture::Dump() const {
    std::string out;
    for (auto& e : m_entries) {
        out += Prefix(e.level);
        out += e.text;
        out += '\n';
    }
    return out;
}

}  // namespace engine
