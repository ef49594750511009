// Item windows and their inspectors.
#include "platform/desktop/inspectors.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace horalux::desktop {

InspectorManager::InspectorManager(std::shared_ptr<DesktopApplication> application, ItemWindowFactory factory,
                                   QObject* parent)
    : QObject(parent), m_application(std::move(application)), m_factory(std::move(factory)) {}

QMainWindow* InspectorManager::display(std::shared_ptr<host::Item> item) {
    if (!m_factory || !item) {
        return nullptr;
    }
    QMainWindow* window = m_factory(item);
    if (window == nullptr) {
        return nullptr;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto inspector = std::make_shared<DesktopInspector>(item, window);
    m_open[window] = inspector;
    const QMetaObject* meta = window->metaObject();
    if (meta->indexOfSignal("itemSaved()") >= 0) {
        connect(window, SIGNAL(itemSaved()), this, SLOT(windowSaved()));
    }
    if (meta->indexOfSignal("windowClosed()") >= 0) {
        connect(window, SIGNAL(windowClosed()), this, SLOT(windowClosed()));
    }
    // Also when the window goes without saying so (its Close must fire once all the same).
    connect(window, &QObject::destroyed, this, [this](QObject* gone) { closed(gone); });
    window->show();
    window->raise();
    window->activateWindow();
    m_application->addInspector(inspector);
    return window;
}

void InspectorManager::windowSaved() {
    emit itemSaved();
}

void InspectorManager::windowClosed() {
    closed(sender());
}

void InspectorManager::closed(QObject* window) {
    const auto found = m_open.find(window);
    if (found == m_open.end()) {
        return;
    }
    const auto inspector = found->second;
    m_open.erase(found);
    m_application->closeInspector(inspector.get());
}

QString itemWindowTitle(host::Item& item) {
    const std::string messageClass = item.MessageClass();
    const auto dot = messageClass.rfind('.');
    const QString form =
        QString::fromStdString(dot == std::string::npos ? messageClass : messageClass.substr(dot + 1));
    const QString subject = QString::fromStdString(item.Subject());
    return (subject.isEmpty() ? QObject::tr("Untitled") : subject) + " - " + form;
}

PlainItemWindow::PlainItemWindow(std::shared_ptr<host::Item> item, QWidget* parent)
    : QMainWindow(parent), m_item(std::move(item)) {
    setObjectName("plainItemWindow");
    setWindowTitle(itemWindowTitle(*m_item));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* form = new QFormLayout();
    const auto addRow = [form, this](const QString& caption, const QString& value) {
        auto* field = new QLabel(value, this);
        field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        auto* label = new QLabel(caption + ":", this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow(tr("Subject"), QString::fromStdString(m_item->Subject()));
    addRow(tr("Code"), QString::fromStdString(m_item->Mileage()));
    addRow(tr("Status"), QString::fromStdString(m_item->Role()));
    try {
        const auto properties = m_item->UserProperties();
        for (std::int32_t i = 1; i <= properties->Count(); ++i) {
            const auto property = properties->Item(i);
            const auto value = property->Value();
            QString text;
            if (const auto* s = std::get_if<std::string>(&value)) {
                text = QString::fromStdString(*s);
            } else if (const auto* n = std::get_if<double>(&value)) {
                text = QString::number(*n);
            } else if (const auto* b = std::get_if<bool>(&value)) {
                text = *b ? tr("Yes") : tr("No");
            }
            addRow(QString::fromStdString(property->Name()), text);
        }
    } catch (const std::exception&) {
    }
    layout->addLayout(form);
    layout->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->setObjectName("buttons");
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
    layout->addWidget(buttons);
    setCentralWidget(central);
    resize(420, 360);
}

void PlainItemWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit windowClosed();
}

}  // namespace horalux::desktop
