/*
 * Runs Tesseract as a child process and waits for it to end, with its standard output and error
 * both sent to a log file. The factory fills in an empty program name; run throws EngineError when
 * the child cannot be started or waited for, and otherwise returns a status.
 */
#include "ocrengine/tesseract_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace vorlix::ocrengine {

namespace {

class PosixTesseractRunner : public TesseractRunner {
public:
    std::string enginePath(const fs::path& path) override { return pathToUtf8(fs::absolute(path)); }

    int run(const std::string& program, const std::vector<std::string>& arguments, const fs::path& logFile) override {
        std::vector<std::string> words{program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of words, so words must stay unchanged until the
        // spawn returns.
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string log = pathToUtf8(logFile);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Must follow the open of descriptor 1, which it copies.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        const int err = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (err != 0) throw EngineError(program + ": " + std::strerror(err));
        int status = 0;
        while (waitpid(pid, &status, 0) < 0)
            if (errno != EINTR) throw EngineError(program + ": " + std::strerror(errno));
        // Death by a signal gives 128 plus its number, so SIGKILL (9) gives 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
};

}  // namespace

std::unique_ptr<TesseractRunner> makeTesseractRunner(EngineSettings& settings) {
    // A bare name is enough, since posix_spawnp searches PATH.
    if (settings.program.empty()) settings.program = "tesseract";
    return std::make_unique<PosixTesseractRunner>();
}

}  // namespace vorlix::ocrengine
