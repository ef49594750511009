// horalux folder-path KEY: the path a folder key stands for, as the forms get it from strOpenHlxFolder_.
#include "addin/core/connect.h"
#include "cli/command.h"

#include <iostream>
#include <memory>

namespace horalux::cli {

void registerFolderPathCommand(CLI::App& app) {
    auto key = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand(
        "folder-path", "Print the folder path of a folder key (\"no\" for an unknown key)");
    command->add_option("KEY", *key, "A folder key such as Projects")->required();
    command->callback([key] { std::cout << core::Connect().strOpenHlxFolder_(*key) << '\n'; });
}

}  // namespace horalux::cli
