/*
 * Sends each line to standard error, the open file and the registered sinks, in that order, using
 * one LogState made on first use. LogCapture is such a sink and registers its own address, which
 * is valid until its destructor removes it. Nothing here locks, so callers must not log from two
 * threads at once.
 */
#include "platform/base/log.h"

#include <cstdio>
#include <fstream>
#include <map>

namespace redline {
namespace {

struct LogState {
    std::ofstream file;
    bool quiet = false;
    // Ids count up and are not reused, so a stale id cannot remove a later sink.
    int nextSink = 1;
    struct Receiver {
        Log::Sink sink;
        void* user;
    };
    std::map<int, Receiver> sinks;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (!s.quiet) {
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file.is_open()) {
        s.file << Prefix(level) << text << '\n';
        // Flushing each line keeps it in the file even if the process aborts right after.
        s.file.flush();
    }
    // Copy so a sink may remove itself while it runs.
    auto sinks = s.sinks;
    for (auto& [id, r] : sinks) r.sink(r.user, level, text);
}

bool Log::OpenFile(const std::string& path) {
    LogState& s = State();
    // Opening a stream that is already open fails, so the previous file is closed first.
    s.file.close();
    s.file.open(path, std::ios::app);
    return s.file.is_open();
}

void Log::CloseFile() { State().file.close(); }

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

int Log::AddSink(Sink sink, void* user) {
    LogState& s = State();
    int id = s.nextSink++;
    s.sinks.emplace(id, LogState::Receiver{sink, user});
    return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }

LogCapture::LogCapture() {
    // A lambda without captures converts to the plain function pointer; the object travels through
    // user.
    sink_ = Log::AddSink(
        [](void* user, LogLevel level, std::string_view text) {
            static_cast<LogCapture*>(user)->lines_.push_back({level, std::string(text)});
        },
        this);
}

LogCapture::~LogCapture() { Log::RemoveSink(sink_); }

bool LogCapture::Contains(std::string_view text) const {
    for (const Line& l : lines_)
        if (l.text == text) return true;
    return false;
}

bool LogCapture::ContainsPart(std::string_view part) const {
    for (const Line& l : lines_)
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace redline
