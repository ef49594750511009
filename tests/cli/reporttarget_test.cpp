// Where `horalux report` writes, and what it leaves when it cannot finish: files the program keeps are never
// replaced, a failed run keeps an earlier workbook, a PDF is put in place whole (on a full disk too), and
// LibreOffice and its temporary folders do not outlive a run that was killed.
#include "cli/commands/reporttarget.h"
#include "addin/host/database.h"
#include "cli/commands/pdfexport.h"
#include "hosts/headless/profileopener.h"
#include "platform/registry/registry.h"
#include "platform/workbook/package.h"
#include "platform/workbook/workbook.h"
#include "tests/cli/inprocesscli.h"
#include "tests/platform/workbook/fixtures.h"
#include "tests/support/process.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace horalux::cli {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;

// The February 2026 period that every run in this file reports on, passed as --from and --to by
// report().
constexpr const char* kFrom = "2026-02-01";
constexpr const char* kTo = "2026-02-28";

// A tmpfs of `size` mounted on a fresh folder for the test's lifetime; mounted() is false where this
// process may not mount.
class ScopedTmpfs {
  public:
    // The folder is created even when mounting fails, so tests that skip still find it. The size
    // goes in as a tmpfs option, e.g. "256k" becomes "size=256k".
    ScopedTmpfs(const fs::path& folder, const std::string& size) : m_folder(folder) {
        fs::create_directories(folder);
        m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    // Unmounts only what this object mounted, so a failed mount never unmounts anything else.
    // MNT_DETACH detaches at once even if something inside is still open.
    ~ScopedTmpfs() {
        if (m_mounted) {
            ::umount2(m_folder.c_str(), MNT_DETACH);
        }
    }
    // Copying is forbidden so that exactly one object unmounts the folder.
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;
    bool mounted() const { return m_mounted; }

  private:
    fs::path m_folder;
    bool m_mounted = false;
};

// The demo's installation, store and settings, and stand-ins for LibreOffice on PATH.
class ReportTargetTest : public ::testing::Test {
  protected:
    // The demo is built without a PDF, and the two registry variables point the CLI at the demo's
    // own settings. PATH puts m_bin first, so the soffice written by addSoffice is found before
    // any real one.
    void SetUp() override {
        m_demo = registry.dir() / "demo";
        const CliResult demo = runCli({"demo", m_demo.string(), "--no-pdf"});
        ASSERT_EQ(demo.exitCode, 0) << demo.error;
        setenv("HORALUX_USER_REGISTRY", (m_demo / "registry" / "user.json").c_str(), 1);
        setenv("HORALUX_MACHINE_REGISTRY", (m_demo / "registry" / "machine.json").c_str(), 1);
        m_bin = registry.dir() / "bin";
        fs::create_directories(m_bin);
        m_path.emplace("PATH", m_bin.string() + ":/usr/bin:/bin");
    }

    // A soffice that writes a PDF of `bytes` bytes where LibreOffice would, after running `before`.
    void addSoffice(std::size_t bytes, const std::string& before = "") {
        // The script runs `before` first, then takes the argument after --outdir as the folder and
        // the last argument as the workbook. It writes the 9-byte header "%PDF-1.4\n" and then
        // `bytes` zero bytes, so addSoffice(1000) makes a 1009-byte file. In C++ "%%" is plain
        // text; it is shell printf that turns it into one '%'.
        const auto file = registry.dir().writeFile(
            "bin/soffice",
            "#!/bin/sh\n" + before +
                "out=''; prev=''; last=''\n"
                "for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; last=$a; done\n"
                "b=$(basename \"$last\" .xlsx)\n"
                "{ printf '%%PDF-1.4\\n'; head -c " +
                std::to_string(bytes) + " /dev/zero; } > \"$out/$b.pdf\"\n");
        ::chmod(file.c_str(), 0755);
    }

    // Every run uses the first report (position 0) and the fixed period. Extra arguments go after
    // -o.
    CliResult report(const fs::path& output, const std::vector<std::string>& more = {}) {
        std::vector<std::string> args{"report", "--position", "0",  "--from",       kFrom,
                                      "--to",   kTo,          "-o", output.string()};
        args.insert(args.end(), more.begin(), more.end());
        return runCli(args);
    }

    // Returns the template file name stored for report 0 in the installation's reports.mdb.
    // Callers join it onto the templates folder.
    std::string templateOfFirstReport() const {
        host::Connection db = host::Connection::open(m_demo / "app" / "reports.mdb");
        return host::toText(db.query("SELECT Template FROM Reports WHERE Num = 0").field(0));
    }

    testsupport::ScopedRegistry registry;
    fs::path m_demo;
    fs::path m_bin;
    std::optional<testsupport::ScopedEnv> m_path;
};

TEST_F(ReportTargetTest, AFileTheProgramKeepsIsNeverReplaced) {
    // The profile must list exactly one store, so stores[0] is the demo's store.
    const std::vector<std::string> stores = desktop::userProfile()->load();
    ASSERT_EQ(stores.size(), 1u);
    // This first run makes the working table temp.mdb under the cache folder, which the last case
    // below needs to exist.
    ASSERT_EQ(report(registry.dir() / "first.xlsx").exitCode, 0) << "the working table is made";
    // Links named with .xlsx and .pdf show that a target is judged by the file it resolves to, not
    // by its name or extension.
    fs::create_symlink(stores[0], registry.dir() / "linked.xlsx");
    fs::create_symlink(stores[0], registry.dir() / "linked-store.pdf");
    const struct {
        fs::path output;
        fs::path kept;
        const char* what;
    } cases[] = {
        {stores[0], stores[0], "a store of your profile"},
        {registry.dir() / "linked.xlsx", stores[0], "a store of your profile"},
        {registry.dir() / "linked-store.pdf", stores[0], "a store of your profile"},
        {registry::registryFile(registry::Scope::User), registry::registryFile(registry::Scope::User),
         "a settings file"},
        {registry::registryFile(registry::Scope::Machine), registry::registryFile(registry::Scope::Machine),
         "a settings file"},
        {m_demo / "app" / "reports.mdb", m_demo / "app" / "reports.mdb", "a file of the installation"},
        {m_demo / "app" / "templates" / templateOfFirstReport(),
         m_demo / "app" / "templates" / templateOfFirstReport(), "a file of the installation"},
        {registry.dir() / "cache" / "horalux" / "temp.mdb", registry.dir() / "cache" / "horalux" / "temp.mdb",
         "your working table"},
    };
    for (const auto& c : cases) {
        // Read before the run so that any byte the refused run changed shows up in the comparison.
        const std::string before = readFile(c.kept);
        const CliResult result = report(c.output);
        EXPECT_EQ(result.exitCode, 1) << c.output;
        EXPECT_EQ(result.out, "") << c.output;
        EXPECT_NE(result.error.find(c.what), std::string::npos) << c.output << ": " << result.error;
        EXPECT_EQ(readFile(c.kept), before) << c.output;
    }

    // A report's own earlier workbook in the installation folder is no file of the installation.
    const fs::path ownWorkbook = m_demo / "app" / "mine.xlsx";
    // The first run creates mine.xlsx. The second must be allowed to replace it.
    ASSERT_EQ(report(ownWorkbook).exitCode, 0);
    const CliResult again = report(ownWorkbook);
    EXPECT_EQ(again.exitCode, 0) << again.error;
}

TEST_F(ReportTargetTest, AFailedRunKeepsTheEarlierWorkbookAndPutsUsefulRowsBesideIt) {
    const fs::path output = registry.dir() / "keep.xlsx";
    const fs::path templates = m_demo / "app" / "templates";
    const fs::path templ = templates / templateOfFirstReport();
    // The unfinished path puts " (unfinished)" before the extension, e.g. keep.xlsx becomes keep
    // (unfinished).xlsx.
    const fs::path unfinished = StagedWorkbook::unfinishedPathFor(output);
    EXPECT_EQ(unfinished, registry.dir() / "keep (unfinished).xlsx");

    // Another program stores a duration no entry can have: every other row is written, the report is not
    // finished.
    ASSERT_EQ(runCli({"add", "time", "--date", "2026-02-10", "--start", "7:07", "--duration", "60",
                      "--activity", "DEV", "--employee", "E01", "--purpose", "odd one"})
                  .exitCode,
              0);
    // The store path is the text of `profile list` before its first tab. The row with the highest
    // id is the entry added just above.
    const auto setLastDuration = [&](const std::string& minutes) {
        const std::string store = runCli({"profile", "list"}).out;
        host::Connection db = host::Connection::open(store.substr(0, store.find('\t')));
        db.execute("UPDATE items SET duration = " + minutes + " WHERE id = (SELECT max(id) FROM items)");
    };
    // A template whose report area starts on the sheet's last row but one: the first row is written, the
    // one after it has no room.
    const auto startReportOnLastRows = [&] {
        // Replaces everything between '!' and the next '<' in the Report defined name with
        // $A$1048575. That is the second-last of an xlsx sheet's 1048576 rows, so only one row
        // fits.
        workbook::Package package = workbook::Package::read(templ);
        std::string workbookPart = package.part("xl/workbook.xml");
        const std::string name = "<definedName name=\"Report\">";
        const std::size_t from = workbookPart.find('!', workbookPart.find(name)) + 1;
        workbookPart.replace(from, workbookPart.find('<', from) - from, "$A$1048575");
        package.setPart("xl/workbook.xml", workbookPart);
        package.write(templ);
    };
    // A good workbook is made first, so each failing case has an earlier one to keep.
    ASSERT_EQ(report(output).exitCode, 0);
    const std::string good = readFile(output);

    // rowsWritten says whether the case gets far enough to leave an unfinished workbook beside the
    // output.
    const struct {
        const char* what;
        std::function<void()> breakRun;
        bool rowsWritten;
    } cases[] = {
        {"templateMissing", [&] { fs::remove(templ); }, false},
        {"entryOutOfRange", [&] { setLastDuration("99999999999"); }, false},
        {"reportOffTheSheet", startReportOnLastRows, true},
    };
    for (const auto& c : cases) {
        // Saved before breakRun so the template can be written back at the end of the loop, even
        // after it was removed.
        const std::string shipped = readFile(templ);
        c.breakRun();
        const CliResult failed = report(output);
        EXPECT_EQ(failed.exitCode, 1) << c.what;
        EXPECT_NE(failed.error.find(output.string() + " is as it was"), std::string::npos)
            << c.what << ": " << failed.error;
        EXPECT_EQ(readFile(output), good) << c.what;
        EXPECT_EQ(fs::exists(unfinished), c.rowsWritten) << c.what;
        if (c.rowsWritten) {
            EXPECT_NE(failed.error.find("what was written is in " + unfinished.string()), std::string::npos)
                << failed.error;
            EXPECT_EQ(workbook::Workbook::open(unfinished)->sheetName(), "Horalux");
        }
        // rfind(prefix, 0) == 0 tests for a prefix. No temporary file starting with ".keep.xlsx."
        // may be left behind.
        for (const auto& entry : fs::directory_iterator(registry.dir().path())) {
            EXPECT_NE(entry.path().filename().string().rfind(".keep.xlsx.", 0), 0u) << entry.path();
        }
        // Each case is undone before the next one: the unfinished workbook goes, the template is
        // rewritten, and the duration goes back to 60.
        fs::remove(unfinished);
        std::ofstream(templ, std::ios::binary | std::ios::trunc) << shipped;
        setLastDuration("60");
    }
    ASSERT_EQ(report(output).exitCode, 0) << "the template and the entry put back";
}

// The check must come before any write. Opening a FIFO for writing blocks until a reader appears.
TEST_F(ReportTargetTest, APipeAtThePdfTargetIsRefusedBeforeAnythingIsWritten) {
    addSoffice(16);
    const fs::path pipe = registry.dir() / "r.pdf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The PDF named by -o, and the PDF beside a workbook with --pdf.
    for (const auto& [output, more] :
         {std::pair{pipe, std::vector<std::string>{}},
          std::pair{registry.dir() / "r.xlsx", std::vector<std::string>{"--pdf"}}}) {
        // Both forms are refused: the PDF named by -o, and the PDF derived from r.xlsx with --pdf.
        const CliResult result = report(output, more);
        EXPECT_EQ(result.exitCode, 1) << output;
        EXPECT_NE(result.error.find("not a regular file"), std::string::npos) << result.error;
        // The missing r.xlsx shows the refusal came before the workbook was written.
        EXPECT_FALSE(fs::exists(registry.dir() / "r.xlsx")) << output;
        // symlink_status shows the pipe itself is still there, not replaced by a regular file.
        EXPECT_EQ(fs::symlink_status(pipe).type(), fs::file_type::fifo);
    }
}

TEST_F(ReportTargetTest, APdfThatDoesNotFitKeepsTheOldOneAndFails) {
    const fs::path disk = registry.dir() / "small";
    const ScopedTmpfs tmpfs(disk, "256k");
    if (!tmpfs.mounted()) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root or CAP_SYS_ADMIN)";
    }
    std::ofstream(disk / "r.pdf") << "%PDF-1.4 the old one";
    addSoffice(1 << 20);
    const CliResult result = report(disk / "r.pdf");
    EXPECT_EQ(result.exitCode, 1) << result.error;
    EXPECT_NE(result.error.find("No space left on device"), std::string::npos) << result.error;
    EXPECT_EQ(readFile(disk / "r.pdf"), "%PDF-1.4 the old one");
    // Only the old PDF and the workbook beside it may remain; no partial temporary file.
    for (const auto& entry : fs::directory_iterator(disk)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "r.pdf" || name == "r.xlsx") << name;
    }

    // With room, the same conversion replaces it.
    fs::remove(disk / "r.xlsx");
    addSoffice(1000);
    const CliResult fits = report(disk / "r.pdf");
    EXPECT_EQ(fits.exitCode, 0) << fits.error;
    EXPECT_EQ(fs::file_size(disk / "r.pdf"), 1009u);
}

// The conversion folders of killed runs go; one whose run is still at work (its lock held) stays, and so
// does a recent one of an earlier version, which held no lock.
TEST_F(ReportTargetTest, TemporaryFilesOfKilledRunsAreRemoved) {
    // TMPDIR sends the conversion folders to `temp`, where this test has planted others.
    const fs::path temp = registry.dir() / "tmp";
    fs::create_directories(temp);
    const testsupport::ScopedEnv tmpdir("TMPDIR", temp.string());
    // Each planted folder has a profile subfolder. It also gets an in-use file when lockFile is
    // true; only a lock on that file marks a running conversion.
    const auto folder = [&](const char* name, bool lockFile) {
        fs::create_directories(temp / name / "profile");
        if (lockFile) {
            std::ofstream(temp / name / "in-use");
        }
        return temp / name;
    };
    const fs::path killed = folder("horalux-pdf-Ab12Cd", true);
    const fs::path running = folder("horalux-pdf-Ef34Gh", true);
    const fs::path oldUnlocked = folder("horalux-pdf-Ij56Kl", false);
    const fs::path recentUnlocked = folder("horalux-pdf-Mn78Op", false);
    const fs::path notOurs = folder("horalux-pdf-notes", false);
    // Aged 48 hours. recentUnlocked keeps its current time, so it is kept while this one goes.
    // `killed` has an in-use file that no one locks.
    fs::last_write_time(oldUnlocked, fs::file_time_type::clock::now() - std::chrono::hours(48));
    // Holding an exclusive flock stands in for a run still at work, so `running` must survive.
    const int held = ::open((running / "in-use").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const fs::path out = registry.dir() / "out";
    fs::create_directories(out);
    // Output-folder files aged two hours and named like leftover temporary files. ".r.pdf.notes"
    // is expected to stay.
    const auto stale = [&](const char* name, const std::string& content) {
        std::ofstream(out / name) << content;
        fs::last_write_time(out / name, fs::file_time_type::clock::now() - std::chrono::hours(2));
        return out / name;
    };
    const fs::path staleWorkbook = stale(".r.xlsx.Qr90St", "PK\x03\x04 half an archive");
    const fs::path stalePdf = stale(".r.pdf.Uv12Wx", "%PDF-1.4 half a PDF");
    const fs::path userFile = stale(".r.pdf.notes", "%PDF-1.4 someone's");

    addSoffice(100);
    const CliResult result = report(out / "r.pdf");
    ::close(held);
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_FALSE(fs::exists(oldUnlocked));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(recentUnlocked));
    EXPECT_TRUE(fs::exists(notOurs));
    EXPECT_FALSE(fs::exists(staleWorkbook));
    EXPECT_FALSE(fs::exists(stalePdf));
    EXPECT_TRUE(fs::exists(userFile));
    // Only the three kept folders may remain; the folder this run used is expected gone too.
    for (const auto& entry : fs::directory_iterator(temp)) {
        EXPECT_NE(entry.path(), killed);
        EXPECT_TRUE(entry.path() == running || entry.path() == recentUnlocked || entry.path() == notOurs)
            << "this run's own folder is gone too: " << entry.path();
    }
}

// Whether the process has ended (a zombie whose parent is gone counts as ended).
bool ended(pid_t pid) {
    // Signal 0 only checks that the pid exists. Any failure is counted as ended.
    if (::kill(pid, 0) != 0) {
        return true;
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state letter follows ") " after the command name. rfind copes with a ')' inside the
    // name: in "123 (sh) Z ...", close is 7 and line[9] is 'Z'.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// 6000 tries 10 ms apart, about 60 seconds, followed by a final check.
template <typename Condition>
bool waitUntil(Condition&& condition) {
    // A bound far above any real wait, so that a fault fails the test instead of hanging it.
    for (int i = 0; i < 6000; ++i) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

TEST_F(ReportTargetTest, LibreOfficeEndsWhenTheRunIsKilled) {
    const fs::path pids = registry.dir() / "pids";
    // The stand-in starts a helper of its own, as LibreOffice's launcher does, and never finishes.
    addSoffice(10, "sleep 300 & echo $$ $! > '" + pids.string() + ".new'; mv '" + pids.string() + ".new' '" +
                       pids.string() + "'; wait; exit 0\n");
    // The real binary runs as a separate process so it can be killed outright.
    testsupport::Process run({testsupport::kHoraluxBinary, "report", "--position", "0", "--from", kFrom,
                              "--to", kTo, "-o", (registry.dir() / "r.pdf").string()});
    ASSERT_TRUE(waitUntil([&] { return fs::exists(pids); })) << "the stand-in never started";
    pid_t shell = 0;
    pid_t helper = 0;
    std::ifstream(pids) >> shell >> helper;
    ASSERT_GT(shell, 0);
    ASSERT_GT(helper, 0);
    EXPECT_NE(::getpgid(shell), ::getpgid(0)) << "LibreOffice runs in a process group of its own";
    EXPECT_EQ(::getpgid(helper), ::getpgid(shell));

    // SIGKILL cannot be caught, so the killed report gets no chance to end LibreOffice itself.
    run.signal(SIGKILL);
    run.finish();
    EXPECT_TRUE(waitUntil([&] { return ended(shell) && ended(helper); }))
        << "LibreOffice outlived its caller: " << shell << " " << helper;
}

}  // namespace
}  // namespace horalux::cli
