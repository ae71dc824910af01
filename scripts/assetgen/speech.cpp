/*
 * Speaks texts by running an external program, one process per job, with the text on its standard
 * input and the sound written to a WAV file. Speak keeps a limited number of processes going:
 * Start launches each one and feeds it, then Finished and IsWavFile decide whether the job
 * succeeded. SIGPIPE is ignored for the whole process while Speak runs and restored at the end,
 * which WriteAll depends on.
 */
#include "scripts/assetgen/speech.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "scripts/assetgen/synth.h"

extern char** environ;

namespace assetgen {

namespace fs = std::filesystem;

namespace {

// Ties a process to its index in jobs, since it is collected after later jobs may have started.
struct Running {
    pid_t pid = -1;
    size_t job = 0;
};

// Writes all of `text` to a pipe; false when the reader went away.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        // A pipe may take part of the text, so the rest is offered again, and an interrupted write
        // is retried. With SIGPIPE ignored, a closed reader shows up as an error here instead of
        // ending the process.
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Starts the program with its standard input fed from `text`; -1 when it cannot start.
pid_t Start(const fs::path& program, const std::vector<std::string>& args, std::string_view text, std::string& error) {
    int fds[2];
    // Without O_CLOEXEC the child would inherit the write end of its own input and never see the
    // end of the text. The copy made on standard input does stay open in the child.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    // An ignored signal stays ignored in a started program, so SIGPIPE is set back to its default
    // for the child.
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    std::string name = program.string();
    argv.push_back(name.data());
    // argv points into these copies, so they must stay alive and unchanged until the spawn
    // returns.
    std::vector<std::string> owned = args;
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    // Takes the path as given, without searching PATH, and returns the error number instead of
    // setting errno.
    int rc = posix_spawn(&pid, name.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[0]);
    if (rc != 0) {
        ::close(fds[1]);
        error = std::strerror(rc);
        return -1;
    }
    // The read end is already closed on this side, so a child that quits early makes the write
    // fail rather than block. The result is not needed: exit status and WAV file decide later.
    // Closing the write end then tells the child that the text is complete.
    WriteAll(fds[1], text);
    ::close(fds[1]);
    return pid;
}

// Blocks until the process ends and collects it, so call it once for each pid. Death by a signal
// counts as failure.
bool Finished(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool IsWavFile(const fs::path& file) {
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    // 44 bytes is the size of the usual WAV header.
    if (ec || size < 44) return false;
    std::string bytes(static_cast<size_t>(size), '\0');
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    auto info = ReadWavInfo(std::string_view(bytes.data(), got));
    return info && info->frames > 0;
}

}  // namespace

std::string SpeechSettings::Describe() const {
    // Voice "en" at 160 words and pitch 50 gives "en 160wpm pitch 50".
    return voice + " " + std::to_string(wordsPerMinute) + "wpm pitch " + std::to_string(pitch);
}

bool IsExecutable(const fs::path& file) {
    std::error_code ec;
    // Directories can pass the X_OK test too, hence the check for a regular file.
    return !file.empty() && fs::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

fs::path FindProgram(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        // Empty PATH entries, which shells read as the current directory, are skipped.
        if (dir.empty()) continue;
        fs::path candidate = fs::path(dir) / name;
        if (IsExecutable(candidate)) return candidate;
    }
    return {};
}

std::vector<bool> Speak(const fs::path& program, const SpeechSettings& settings, const std::vector<SpeechJob>& jobs,
                        int parallel, std::vector<std::string>& warnings) {
    std::vector<bool> ok(jobs.size(), false);
    // A program that stops reading early must not end the generator.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous);

    std::vector<Running> running;
    auto reap = [&](const Running& r) {
        const SpeechJob& job = jobs[r.job];
        // The wait comes first, so the file is not read while the program is still writing it.
        ok[r.job] = Finished(r.pid) && IsWavFile(job.wavFile);
        if (!ok[r.job]) warnings.push_back(program.string() + " could not speak \"" + job.text + "\"");
    };
    for (size_t i = 0; i < jobs.size(); ++i) {
        // At the limit, this waits for the oldest process even if a later one has finished. A
        // limit below 1 counts as 1.
        if (static_cast<int>(running.size()) >= std::max(1, parallel)) {
            reap(running.front());
            running.erase(running.begin());
        }
        // Passing the text by standard input keeps a text that begins with a dash from being read
        // as an option.
        std::vector<std::string> args{"-v", settings.voice, "-s", std::to_string(settings.wordsPerMinute), "-p",
                                      std::to_string(settings.pitch), "-b", "1", "-w", jobs[i].wavFile.string(), "--stdin"};
        std::string error;
        pid_t pid = Start(program, args, jobs[i].text, error);
        if (pid < 0) {
            warnings.push_back("cannot run " + program.string() + ": " + error);
            continue;
        }
        running.push_back(Running{pid, i});
    }
    // Collects the processes still running, so that ok is complete and no child is left behind.
    for (const Running& r : running) reap(r);
    ::sigaction(SIGPIPE, &previous, nullptr);
    return ok;
}

}  // namespace assetgen
