// hoofbeat-progress: reads and writes progress files in their one-line text form.
//
//   hoofbeat-progress read FILE          print the record; exit 1 if it cannot be read
//   hoofbeat-progress write FILE 'TEXT'  store the record; exit 2 on malformed text,
//                                        exit 1 when the file cannot be written

#include <CLI/CLI.hpp>

#include "engine/core/log.h"
#include "engine/services/atomic_file.h"
#include "game/frontend/level_data.h"
#include "game/frontend/progress_file.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: hoofbeat-progress read FILE\n"
    "       hoofbeat-progress write FILE 'TEXT'\n"
    "TEXT is the record's text form, for example\n"
    "  Stars=[0,2,3] highScore=0 Levels=[true,true,false] IsGameStartedFirstTime=false\n"
    "with null for a null array and [] for an empty one.\n";

int usage(const char* problem) {
    std::fprintf(stderr, "hoofbeat-progress: %s\n%s", engine::terminalSafe(problem).c_str(),
                 kUsage);
    return 2;
}

int readCommand(const char* file) {
    auto result = ProgressFile::read(file);
    if (result.status != ProgressFile::Status::Loaded) {
        std::fprintf(stderr, "hoofbeat-progress: cannot read progress file %s\n",
                     engine::terminalSafe(result.error).c_str());
        return 1;
    }
    std::printf("%s\n", levelDataText(*result.record).c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int writeCommand(const char* file, std::string_view text) {
    auto parsed = parseLevelDataText(text);
    if (!parsed.ok()) {
        std::fprintf(stderr, "hoofbeat-progress: malformed record text: %s\n",
                     engine::terminalSafe(parsed.error).c_str());
        return 2;
    }
    // A write that was killed leaves its temporary file behind; the game
    // clears those at start, and so does this before it saves.
    ProgressFile::removeStaleTemporaries(file);
    auto saved = ProgressFile::save(file, parsed.record);
    if (!saved) {
        std::fprintf(stderr, "hoofbeat-progress: cannot write progress file %s\n",
                     engine::terminalSafe(saved.error).c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    engine::failWritesPastTheSizeLimit();
    engine::Log::setEchoWarnings(true);

    std::string file, text;
    CLI::App app{"Reads and writes progress files in their one-line text form.",
                 "hoofbeat-progress"};
    app.require_subcommand(1);
    CLI::App* read = app.add_subcommand("read", "print the record");
    read->add_option("FILE", file)->required();
    CLI::App* write = app.add_subcommand("write", "store the record");
    write->add_option("FILE", file)->required();
    write->add_option("TEXT", text)->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(kUsage, stdout);
        return 0;
    } catch (const CLI::ParseError&) {
        // Said in the words of the usage below rather than CLI11's own.
        if (read->parsed()) return usage("read takes exactly one FILE");
        if (write->parsed()) return usage("write takes a FILE and the record's TEXT");
        if (argc < 2) return usage("no command given");
        return usage(("unknown command '" + std::string(argv[1]) + "'").c_str());
    }
    if (read->parsed()) return readCommand(file.c_str());
    return writeCommand(file.c_str(), text);
}
