// The built help file: a zip of topics whose map names the default topic and the topic of every context
// number the add-in opens help at, and whose links between topics all lead somewhere.
#include <gtest/gtest.h>
#include <zip.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>

namespace horalux {
namespace {

// Reads every entry into a map from entry name to its bytes. If the archive will not open, it
// records a non-fatal failure and returns an empty map, so the callers' own checks then fail.
std::map<std::string, std::string> readArchive(const char* path) {
    int error = 0;
    // zip_discard closes the read-only archive without writing anything back.
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(path, ZIP_RDONLY, &error), zip_discard);
    std::map<std::string, std::string> files;
    if (!archive) {
        ADD_FAILURE() << "cannot open " << path;
        return files;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive.get(), 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat);
        // The string is sized from the entry's stat. An empty entry stays an empty string without
        // a read.
        std::string content(static_cast<std::size_t>(stat.size), '\0');
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
            zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0), zip_fclose);
        if (file && stat.size > 0) {
            zip_fread(file.get(), content.data(), stat.size);
        }
        files[stat.name] = std::move(content);
    }
    return files;
}

TEST(HelpFile, MapNamesExistingTopicsForEveryContextTheAddInUses) {
    const auto files = readArchive(HORALUX_HELP_FILE);
    ASSERT_TRUE(files.count("map.json"));
    const auto map = nlohmann::json::parse(files.at("map.json"));
    EXPECT_EQ(map["title"], "Horalux Help");
    // The default topic and each context's topic must be names of files in the same archive.
    EXPECT_TRUE(files.count(map["default"].get<std::string>()));
    // The report wizard's Help button opens context 10001.
    ASSERT_TRUE(map["contexts"].contains("10001"));
    for (const auto& [context, topic] : map["contexts"].items()) {
        SCOPED_TRACE(context);
        EXPECT_TRUE(files.count(topic.get<std::string>()));
    }
}

TEST(HelpFile, EveryLinkBetweenTopicsLeadsToATopicOfTheFile) {
    const auto files = readArchive(HORALUX_HELP_FILE);
    // The capture stops at '#', dropping anchors. Values containing ':' never match, so links with
    // a scheme are not checked. A link that is only "#anchor" captures nothing and is skipped.
    const std::regex link(R"((?:href|src)=\"([^\"#:]+)(?:#[^\"]*)?\")");
    std::size_t topics = 0;
    for (const auto& [name, content] : files) {
        // Only names ending in ".html" are topics. Shorter names are skipped first so substr stays
        // in range.
        if (name.size() < 5 || name.substr(name.size() - 5) != ".html") {
            continue;
        }
        ++topics;
        SCOPED_TRACE(name);
        EXPECT_TRUE(content.find("<title>") != std::string::npos);
        for (auto it = std::sregex_iterator(content.begin(), content.end(), link);
             it != std::sregex_iterator(); ++it) {
            EXPECT_TRUE(files.count((*it)[1].str())) << "broken link to " << (*it)[1].str();
        }
    }
    EXPECT_GE(topics, 10U) << "the help explains the product topic by topic";
}

}  // namespace
}  // namespace horalux
