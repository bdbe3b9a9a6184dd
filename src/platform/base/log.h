#pragma once
// The engine log: plain text lines to standard error and, once opened, to a log file.
// Tests capture it with LogCapture.

#include <string>
#include <string_view>
#include <vector>

namespace redline {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    /// Also append every line to this file (created if missing). Returns false if it cannot be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    /// Stops lines from reaching standard error (headless benchmarks); the file and captures still get them.
    static void SetQuiet(bool quiet);

    /// A receiver of every line; `user` is what was given to AddSink.
    using Sink = void (*)(void* user, LogLevel level, std::string_view text);
    /// Registers an extra receiver of every line; returns an id for RemoveSink.
    static int AddSink(Sink sink, void* user);
    static void RemoveSink(int id);
};

/// Collects every line logged while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return lines_; }
    /// True if some captured line equals `text` exactly.
    bool Contains(std::string_view text) const;
    /// True if some captured line contains `part`.
    bool ContainsPart(std::string_view part) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    int sink_ = -1;
};

}  // namespace redline
