// The "Hora&lux" menu and the Help entries as the add-in builds them in the active explorer, and what the
// buttons do.
#include "addin/core/addindialogs.h"
#include "addin/core/connect.h"
#include "addin/core/horaluxaddin.h"
#include "addin/settings/settingsstore.h"
#include "hosts/headless/commandbarmodel.h"
#include "tests/addin/core/addinhost.h"

#include <gtest/gtest.h>

namespace horalux::core {
namespace {

using horalux::testsupport::AddInHost;
using ControlPtr = std::shared_ptr<host::CommandBarControl>;

// Command bars and their controls are indexed from 1; the first bar is the one holding the
// top-level menus.
std::shared_ptr<host::CommandBarControls> menuBar(const host::Explorer& explorer) {
    return explorer.CommandBars()->Item(1)->Controls();
}

std::vector<std::string> captions(const host::CommandBarControls& controls) {
    std::vector<std::string> out;
    // The bound is inclusive because Item counts from 1 up to Count.
    for (std::int32_t i = 1; i <= controls.Count(); ++i) {
        out.push_back(controls.Item(i)->Caption());
    }
    return out;
}

// The Help menu is found by its control Id, not its caption; nullptr is returned once it has been
// deleted.
ControlPtr helpMenu(const host::Explorer& explorer) {
    const auto bar = menuBar(explorer);
    for (std::int32_t i = 1; i <= bar->Count(); ++i) {
        if (bar->Item(i)->Id() == host::kHelpMenuId) {
            return bar->Item(i);
        }
    }
    return nullptr;
}

// Fires Click the way the host does, with cancel starting false; the add-in's handler must leave
// it false.
void click(const ControlPtr& button) {
    bool cancel = false;
    button->Click().fire(button, cancel);
    EXPECT_FALSE(cancel);
}

// A host whose Help menu starts with its own entry, as the mail client's does.
struct ConnectedHost : AddInHost {
    // The explorer must exist before OnConnection, since the add-in builds its menu in the active
    // explorer. The host's own Help entry is added first, so the add-in's entries must land after
    // it, at positions 2 and 3.
    ConnectedHost() {
        explorer = app->openExplorer(folder(""));
        helpMenu(*explorer)
            ->Controls()
            ->Add(host::kControlButton, 1, "", std::nullopt, false)
            ->setCaption("Host &Help");
        connect.OnConnection(app, host::ConnectMode::Startup, instance);
    }
    // Disconnecting in the destructor ends every test's connection with a host shutdown.
    ~ConnectedHost() { connect.OnDisconnection(host::DisconnectMode::HostShutdown); }
    const MenuButtons& buttons() const { return connect.addIn()->buttons(); }

    std::shared_ptr<desktop::HeadlessExplorer> explorer;
    Connect connect;
};

struct ButtonRow {
    std::string caption;
    std::string tag;
    bool beginGroup;
};

// first is the 1-based position of rows[0], so a run of buttons can be checked in the middle of a
// menu.
void expectButtons(const host::CommandBarControls& controls, const std::vector<ButtonRow>& rows,
                   std::int32_t first = 1) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].caption);
        const auto button = controls.Item(first + static_cast<std::int32_t>(i));
        EXPECT_EQ(button->Type(), host::kControlButton);
        EXPECT_EQ(button->Caption(), rows[i].caption);
        EXPECT_EQ(button->Tag(), rows[i].tag);
        // Tag, tooltip and parameter all carry the same text, the command name without the
        // accelerator ampersand.
        EXPECT_EQ(button->TooltipText(), rows[i].tag);
        EXPECT_EQ(button->Parameter(), rows[i].tag);
        EXPECT_EQ(button->BeginGroup(), rows[i].beginGroup);
        EXPECT_EQ(button->Style(), host::kButtonCaptionOnly);
        EXPECT_EQ(button->FaceId(), 0);
        // OnAction names the ProgId that TestAddInInstance reports by default.
        EXPECT_EQ(button->OnAction(), "<!Horalux.Connect>");
        EXPECT_TRUE(desktop::isTemporary(*button));
    }
}

// The popup goes in at position 4, pushing "&Go", which was fourth, to position 5.
TEST(CommandBarMenu, BuildsTheMenuBeforeTheFourthMenuAndTheHelpEntries) {
    ConnectedHost host;
    const auto bar = menuBar(*host.explorer);
    EXPECT_EQ(captions(*bar), (std::vector<std::string>{"&File", "&Edit", "&View", "Hora&lux", "&Go",
                                                        "&Tools", "&Actions", "&Help"}));
    const auto popup = bar->Item(4);
    EXPECT_EQ(popup->Type(), host::kControlPopup);
    EXPECT_TRUE(desktop::isTemporary(*popup));
    const auto items = popup->Controls();
    // Seven controls: four buttons, the References popup, then Reports and Options.
    ASSERT_EQ(items->Count(), 7);
    expectButtons(*items, {{"New T&ime Entry", "New Time Entry", false},
                           {"New E&xpense", "New Expense", false},
                           {"&Time Entries", "Time Entries", true},
                           {"&Expenses", "Expenses", false}});
    const auto references = items->Item(5);
    EXPECT_EQ(references->Caption(), "Re&ferences");
    EXPECT_EQ(references->Type(), host::kControlPopup);
    EXPECT_FALSE(references->BeginGroup());
    EXPECT_TRUE(desktop::isTemporary(*references));
    ASSERT_EQ(references->Controls()->Count(), 5);
    expectButtons(*references->Controls(), {{"&Activities", "Activities", false},
                                            {"&Projects", "Projects", false},
                                            {"Expense &Types", "Expense Types", false},
                                            {"&Employees", "Employees", false},
                                            {"&Rates", "Rates", false}});
    // Reports and Options follow the References popup at 5, so checking starts at 6.
    expectButtons(*items, {{"&Reports", "Reports", true}, {"&Options...", "Options", false}}, 6);

    const auto help = helpMenu(*host.explorer)->Controls();
    EXPECT_EQ(captions(*help), (std::vector<std::string>{"Host &Help", "&Horalux Help", "About Horalux"}));
    expectButtons(*help,
                  {{"&Horalux Help", "Horalux Help", false}, {"About Horalux", "About Horalux", false}}, 2);

    // Each button is kept in the field of its command.
    const MenuButtons& b = host.buttons();
    EXPECT_EQ(b.NewTimeEntry, items->Item(1));
    EXPECT_EQ(b.Expenses, items->Item(4));
    EXPECT_EQ(b.Rates, references->Controls()->Item(5));
    EXPECT_EQ(b.Options, items->Item(7));
    EXPECT_EQ(b.Help, help->Item(2));
    EXPECT_EQ(b.About, help->Item(3));
}

// With the Help menu deleted, only the Help and About entries are missing; the add-in's own menu
// is still built whole.
TEST(CommandBarMenu, AMenuBarWithoutHelpMenuGetsTheFullMenuAndNoHelpEntries) {
    AddInHost host;
    const auto explorer = host.app->openExplorer(host.folder(""));
    helpMenu(*explorer)->Delete();
    Connect connect;
    connect.OnConnection(host.app, host::ConnectMode::Startup, host.instance);
    const auto bar = menuBar(*explorer);
    ASSERT_EQ(bar->Item(4)->Caption(), "Hora&lux");
    EXPECT_EQ(bar->Item(4)->Controls()->Count(), 7);
    EXPECT_EQ(connect.addIn()->buttons().Help, nullptr);
    EXPECT_EQ(connect.addIn()->buttons().About, nullptr);
    EXPECT_NE(connect.addIn()->buttons().Options, nullptr);
}

// A plain AddInHost has an empty Help menu with no host entry, so the add-in's two entries are its
// only controls.
TEST(CommandBarMenu, AnEmptyHelpMenuStillGetsBothEntries) {
    AddInHost host;
    const auto explorer = host.app->openExplorer(host.folder(""));
    Connect connect;
    connect.OnConnection(host.app, host::ConnectMode::Startup, host.instance);
    EXPECT_EQ(captions(*helpMenu(*explorer)->Controls()),
              (std::vector<std::string>{"&Horalux Help", "About Horalux"}));
}

TEST(CommandBarMenu, ASecondConnectionReplacesTheMenuOfTheFirst) {
    AddInHost host;
    const auto explorer = host.app->openExplorer(host.folder(""));
    // Held in a unique_ptr so the first Connect can be destroyed after disconnecting, before the
    // second connects.
    auto first = std::make_unique<Connect>();
    first->OnConnection(host.app, host::ConnectMode::Startup, host.instance);
    const ControlPtr oldTimeEntries = first->addIn()->buttons().TimeEntries;
    first->OnDisconnection(host::DisconnectMode::UserClosed);
    first.reset();

    Connect second;
    second.OnConnection(host.app, host::ConnectMode::AfterStartup, host.instance);
    const auto bar = menuBar(*explorer);
    const std::vector<std::string> menus = captions(*bar);
    EXPECT_EQ(std::count(menus.begin(), menus.end(), "Hora&lux"), 1);
    EXPECT_EQ(bar->Item(4)->Caption(), "Hora&lux");
    // Eight menus means the old Hora&lux popup was replaced rather than kept beside the new one.
    EXPECT_EQ(bar->Count(), 8);
    // Item 3 is the Time Entries button; a different control shows the menu was built anew.
    EXPECT_NE(bar->Item(4)->Controls()->Item(3), oldTimeEntries);
    // The Help entries are added again, as the mail client keeps its Help menu across connections.
    EXPECT_EQ(helpMenu(*explorer)->Controls()->Count(), 4);
    // The old button no longer reaches the dropped add-in object.
    EXPECT_EQ(oldTimeEntries->Click().handlerCount(), 0U);
}

// A pointer to a MenuButtons member lets one loop click each command's button.
struct FolderCommand {
    const char* name;
    ControlPtr MenuButtons::*button;
    const char* folderPath;  // below the store's root
};

TEST(CommandBarMenu, EachFolderCommandShowsItsFolderInTheActiveExplorer) {
    const std::vector<FolderCommand> commands = {
        {"TimeEntries", &MenuButtons::TimeEntries, "1. Time Entries"},
        {"Expenses", &MenuButtons::Expenses, "2. Expenses"},
        {"Activities", &MenuButtons::Activities, "1. Time Entries\\Activities"},
        {"Projects", &MenuButtons::Projects, "1. Time Entries\\Projects"},
        {"ExpenseTypes", &MenuButtons::ExpenseTypes, "1. Time Entries\\Expense Types"},
        {"Employees", &MenuButtons::Employees, "1. Time Entries\\Employees"},
        {"Rates", &MenuButtons::Rates, "1. Time Entries\\Rates"},
    };
    ConnectedHost host;
    for (const FolderCommand& command : commands) {
        SCOPED_TRACE(command.name);
        // Returning to the store root before every click ensures a command that did nothing would
        // fail the check.
        host.explorer->setCurrentFolder(host.folder(""));
        click(host.buttons().*command.button);
        EXPECT_EQ(host.explorer->CurrentFolder()->EntryID(), host.folder(command.folderPath)->EntryID());
    }
}

TEST(CommandBarMenu, AFolderSettingNamingNoFolderKeepsTheCurrentFolder) {
    ConnectedHost host;
    const auto shown = host.folder("2. Expenses");
    host.explorer->setCurrentFolder(shown);
    // The three paths cover a missing folder inside the store, an unknown top folder and a path
    // without a leading backslash; none of them may move the explorer.
    for (const char* path : {"\\Horalux\\No Such Folder", "\\Nowhere", "Missing"}) {
        SCOPED_TRACE(path);
        // The user-scope "Path_Projects" setting overrides where the Projects button goes.
        settings::WriteSetting(registry::Scope::User, "Path_Projects", path);
        click(host.buttons().Projects);
        EXPECT_EQ(host.explorer->CurrentFolder()->EntryID(), shown->EntryID());
    }
    // A setting naming another folder is followed.
    settings::WriteSetting(registry::Scope::User, "Path_Projects", "\\Horalux\\1. Time Entries\\Rates");
    click(host.buttons().Projects);
    EXPECT_EQ(host.explorer->CurrentFolder()->Name(), "Rates");
}

TEST(CommandBarMenu, NewEntryButtonsShowANewUnsavedItemOfTheirClassInTheirFolder) {
    ConnectedHost host;
    click(host.buttons().NewTimeEntry);
    click(host.buttons().NewExpense);
    // AddInHost's displayItem hook records every item the add-in shows, in order.
    ASSERT_EQ(host.displayed.size(), 2U);
    EXPECT_EQ(host.displayed[0]->MessageClass(), "IPM.Activity.Time Entry");
    EXPECT_EQ(host.displayed[1]->MessageClass(), "IPM.Activity.Expense");
    EXPECT_FALSE(host.displayed[0]->Saved());
    // Saving the displayed expense is what puts it into "2. Expenses", showing the new item was
    // created in that folder.
    EXPECT_EQ(host.folder("1. Time Entries")->Items()->Count(), 0) << "the add-in does not save the item";
    host.displayed[1]->Save();
    EXPECT_EQ(host.folder("2. Expenses")->Items()->Count(), 1);
}

TEST(CommandBarMenu, HelpOpensTheHelpFileOfTheInstallationInTheMainWindow) {
    ConnectedHost host;
    // The machine-scope AppPath ends in a slash, and the help file name is appended directly to
    // it.
    settings::WriteSetting(registry::Scope::Machine, "AppPath", "/opt/horalux/");
    click(host.buttons().Help);
    ASSERT_EQ(host.help->calls.size(), 1U);
    EXPECT_EQ(host.help->calls[0].target, "/opt/horalux/horalux.chm>Main_window");
    // No context is passed, so Help uses showTopic and not showContext.
    EXPECT_EQ(host.help->calls[0].context, std::nullopt);
}

// Records which window each entry asked for; installed around one connection.
struct RecordingDialogs : AddInDialogs {
    void showReports() override { shown.push_back("Reports"); }
    void showOptions() override { shown.push_back("Options"); }
    void showAbout() override { shown.push_back("About"); }
    void offerTipOfTheDay() override { shown.push_back("Tip"); }
    std::vector<std::string> shown;
};

// Installs the recording dialogs for its lifetime and uninstalls them on destruction, so later
// tests see no dialogs.
struct InstalledDialogs {
    InstalledDialogs() { setAddInDialogs(dialogs); }
    ~InstalledDialogs() { setAddInDialogs(nullptr); }
    std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
};

TEST(CommandBarMenu, ReportsOptionsAndAboutOpenTheInstalledWindowsAndTheTipIsOfferedOncePerMenu) {
    // Declared before the host so the dialogs are installed when the connection offers the tip,
    // and removed only after the host has disconnected.
    InstalledDialogs installed;
    ConnectedHost host;
    // The tip is offered once, while the menu is built, before any button is clicked.
    EXPECT_EQ(installed.dialogs->shown, std::vector<std::string>{"Tip"});
    click(host.buttons().Reports);
    click(host.buttons().Options);
    click(host.buttons().About);
    EXPECT_EQ(installed.dialogs->shown, (std::vector<std::string>{"Tip", "Reports", "Options", "About"}));
}

// With no dialogs installed the three entries must neither throw nor set cancel, and must not fall
// back to the help viewer.
TEST(CommandBarMenu, WithoutInstalledWindowsTheDialogEntriesDoNothing) {
    ConnectedHost host;
    click(host.buttons().Reports);
    click(host.buttons().Options);
    click(host.buttons().About);
    EXPECT_TRUE(host.help->calls.empty());
}

}  // namespace
}  // namespace horalux::core
