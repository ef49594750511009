// HoraluxAddIn's lifetime: Attach and Detach, and the window events that move the watch between windows
// and detach when the last one closes. No window event lets an error reach the host.
#include "addin/core/horaluxaddin.h"

#include "addin/core/hostapplication.h"

namespace horalux::core {

HoraluxAddIn::HoraluxAddIn(host::HostServices services) : m_services(std::move(services)) {}

HoraluxAddIn::~HoraluxAddIn() {
    Detach();
    // The buttons outlive the add-in object in the host's menu; their clicks must not reach it any more.
    disconnectClicks();
}

void HoraluxAddIn::Attach(std::shared_ptr<host::Application> application, const std::string& progId) {
    Detach();  // a repeated connection starts from nothing kept
    m_objOutlook = application;
    setHostApplication(application);
    m_progId = progId;

    m_objNS = application->GetNamespace("MAPI");

    m_colExpl = application->Explorers();
    m_newExplorer = m_colExpl->NewExplorer().connect(
        [this](std::shared_ptr<host::Explorer> explorer) { onNewExplorer(explorer); });
    m_colInsp = application->Inspectors();
    m_newInspector = m_colInsp->NewInspector().connect(
        [this](std::shared_ptr<host::Inspector> inspector) { onNewInspector(inspector); });

    watchExplorer(application->ActiveExplorer());
    // An inspector that is already open is watched too, so that closing it when it is the last window
    // still detaches (the host started with only an item window, for instance).
    watchInspector(newestInspectorOtherThan(nullptr));

    BuildCommandBar();

    m_quickEntry.install(m_services.keys, m_services.timers);
}

void HoraluxAddIn::Detach() {
    unwatchInspector();
    unwatchExplorer();
    if (m_colInsp) {
        m_colInsp->NewInspector().disconnect(m_newInspector);
        m_colInsp.reset();
    }
    if (m_colExpl) {
        m_colExpl->NewExplorer().disconnect(m_newExplorer);
        m_colExpl.reset();
    }
    m_objNS.reset();
    if (m_objOutlook && hostApplication() == m_objOutlook) {
        setHostApplication(nullptr);
    }
    m_objOutlook.reset();
    m_quickEntry.remove();
}

void HoraluxAddIn::watchExplorer(std::shared_ptr<host::Explorer> explorer) {
    unwatchExplorer();
    if (!explorer) {
        return;
    }
    m_objExpl = std::move(explorer);
    std::weak_ptr<host::Explorer> watched = m_objExpl;
    m_explorerClose = m_objExpl->Close().connect([this, watched] {
        if (const auto closing = watched.lock()) {
            onExplorerClose(closing);
        }
    });
}

void HoraluxAddIn::unwatchExplorer() {
    if (m_objExpl) {
        m_objExpl->Close().disconnect(m_explorerClose);
        m_objExpl.reset();
    }
    m_explorerClose = 0;
}

void HoraluxAddIn::watchInspector(std::shared_ptr<host::Inspector> inspector) {
    unwatchInspector();
    if (!inspector) {
        return;
    }
    m_objInsp = std::move(inspector);
    std::weak_ptr<host::Inspector> watched = m_objInsp;
    m_inspectorClose = m_objInsp->Close().connect([this, watched] {
        if (const auto closing = watched.lock()) {
            onInspectorClose(closing);
        }
    });
}

void HoraluxAddIn::unwatchInspector() {
    if (m_objInsp) {
        m_objInsp->Close().disconnect(m_inspectorClose);
        m_objInsp.reset();
    }
    m_inspectorClose = 0;
}

void HoraluxAddIn::onNewExplorer(const std::shared_ptr<host::Explorer>& explorer) {
    try {
        if (!m_objExpl) {
            watchExplorer(explorer);  // the new window gets no menu
        }
    } catch (...) {
    }
}

void HoraluxAddIn::onNewInspector(const std::shared_ptr<host::Inspector>& inspector) {
    try {
        watchInspector(inspector);
    } catch (...) {
    }
}

void HoraluxAddIn::onExplorerClose(const std::shared_ptr<host::Explorer>& closing) {
    try {
        unwatchExplorer();
        std::shared_ptr<host::Explorer> next = m_objOutlook ? m_objOutlook->ActiveExplorer() : nullptr;
        // A host may still list the closing window as the active one while its Close event runs.
        if (next == closing) {
            next.reset();
            for (std::int32_t i = m_colExpl ? m_colExpl->Count() : 0; i >= 1 && !next; --i) {
                if (auto candidate = m_colExpl->Item(i); candidate != closing) {
                    next = candidate;
                }
            }
        }
        watchExplorer(next);
        if (!m_objExpl && m_colInsp && m_colInsp->Count() == 0) {
            Detach();
        }
    } catch (...) {
    }
}

void HoraluxAddIn::onInspectorClose(const std::shared_ptr<host::Inspector>& closing) {
    try {
        const bool noExplorer = !m_objOutlook || !m_objOutlook->ActiveExplorer();
        if (noExplorer && m_colInsp && m_colInsp->Count() <= 1) {  // the closing window still counts
            Detach();
            return;
        }
        // Another item window stays open: watch it, so that its own close can still detach.
        watchInspector(newestInspectorOtherThan(closing.get()));
    } catch (...) {
    }
}

std::shared_ptr<host::Inspector> HoraluxAddIn::newestInspectorOtherThan(
    const host::Inspector* closing) const {
    if (!m_colInsp) {
        return nullptr;
    }
    for (std::int32_t i = m_colInsp->Count(); i >= 1; --i) {
        if (auto candidate = m_colInsp->Item(i); candidate && candidate.get() != closing) {
            return candidate;
        }
    }
    return nullptr;
}

}  // namespace horalux::core
