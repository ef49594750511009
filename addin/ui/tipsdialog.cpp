// The Tip of the Day's widgets: a light panel with a strip, the heading and the tip, and the buttons.
#include "addin/ui/tipsdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

namespace horalux::ui {

// The tip is taken by value and moved into the dialog. The layout is built before any signal is
// connected, and the first tip is shown before the dialog can appear.
TipsDialog::TipsDialog(settings::TipOfTheDay tip, DialogServices services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_tip(std::move(tip)),
      m_services(std::move(services)) {
    setObjectName("frmTips");
    setWindowTitle(" Tip of the Day");

    auto* panel = new QFrame;
    panel->setObjectName("fraTip");
    panel->setFrameShape(QFrame::StyledPanel);
    // The panel fills with the palette's Base role. The strip below uses Mid, so the strip stands
    // apart from the panel behind the heading and tip.
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Base);
    auto* strip = new QLabel;
    strip->setObjectName("imgTip");
    strip->setAutoFillBackground(true);
    strip->setBackgroundRole(QPalette::Mid);
    strip->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    strip->setMargin(10);
    // The icon comes from the current style at 32 by 32 pixels, so it follows the platform's look
    // rather than a bundled image.
    strip->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    strip->setAccessibleName("Tip");
    auto* heading = new QLabel("Did you know...");
    heading->setObjectName("lblHeading");
    QFont headingFont("Times New Roman");
    headingFont.setStyleHint(QFont::Serif);
    headingFont.setPointSizeF(14.25);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    m_text = new QLabel;
    m_text->setObjectName("lblTipText");
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The fixed size keeps every tip in the same wrapped 340 by 120 area. Together with
    // SetFixedSize below, the dialog does not change size when "Next Tip" shows a longer or
    // shorter text.
    m_text->setFixedSize(340, 120);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(12, 12, 12, 12);
    texts->addWidget(heading);
    texts->addSpacing(8);
    texts->addWidget(m_text, 1);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(strip);
    panelLayout->addLayout(texts, 1);

    auto* startup = new QCheckBox("&Show tips at startup");
    startup->setObjectName("chkLoadTipsAtStartup");
    // The box is ticked before its toggled signal is connected further down, so building the
    // dialog writes no setting; only a change by the user does.
    startup->setChecked(true);
    auto* next = new QPushButton("&Next Tip");
    next->setObjectName("cmdNextTip");
    // Without auto-default, Enter reaches the default "Close" button even while "Next Tip" has
    // focus.
    next->setAutoDefault(false);
    auto* close = new QPushButton("&Close");
    close->setObjectName("cmdOK");
    close->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(startup);
    bottom->addStretch();
    bottom->addWidget(next);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(bottom);
    // The dialog takes its size from the layout's size hints and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each toggle writes the setting at once. On failure the user sees the warning naming "Tips",
    // and the box keeps the state the user gave it.
    connect(startup, &QCheckBox::toggled, this, [this](bool show) {
        if (!settings::writeTipsSetting(show, m_services.write)) {
            reportUnsavedSettings(m_services, {"Tips"});
        }
    });
    // The tip is advanced before it is shown, so each click shows a new tip rather than the
    // current one.
    connect(next, &QPushButton::clicked, this, [this] {
        m_tip.ChooseNextTip();
        showTip();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    showTip();
    close->setFocus();
}

void TipsDialog::showTip() {
    m_text->setText(QString::fromStdString(m_tip.tipText()));
    // The accessible name repeats the tip so a screen reader announces the text and not just a
    // label.
    m_text->setAccessibleName(m_text->text());
}

}  // namespace horalux::ui
