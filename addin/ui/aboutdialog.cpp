// The About box's widgets, with a clock face drawn for its picture.
#include "addin/ui/aboutdialog.h"

#include "addin/settings/aboutbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace horalux::ui {
namespace {

QString qs(std::string_view text) {
    // Passing the size means a view that is not null-terminated is still read only within its
    // bounds.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QPixmap clockPicture(int size, const QPalette& palette) {
    // The transparent fill lets only the face and hands show over the dialog.
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 2-pixel inset keeps the 2-pixel outline inside the pixmap.
    const QRectF face(2, 2, size - 4, size - 4);
    painter.setPen(QPen(palette.color(QPalette::WindowText), 2));
    painter.setBrush(palette.color(QPalette::Base));
    painter.drawEllipse(face);
    // Moving the origin to the centre lets every tick and hand be drawn pointing up and then
    // rotated into place.
    painter.translate(face.center());
    for (int hour = 0; hour < 12; ++hour) {
        // For size 64, each tick runs from 25.6 to 21.76 pixels above the centre. Twelve turns of
        // 30 degrees bring the painter back upright for the hands.
        painter.drawLine(QPointF(0, -size * 0.40), QPointF(0, -size * 0.34));
        painter.rotate(30);
    }
    painter.setPen(QPen(palette.color(QPalette::WindowText), 3, Qt::SolidLine, Qt::RoundCap));
    // save and restore confine the hour hand's turn, so the minute hand is drawn from upright.
    painter.save();
    // Turning 60 degrees counter-clockwise points the hour hand at ten, and the minute hand points
    // at twelve.
    painter.rotate(-60);
    painter.drawLine(QPointF(0, 0), QPointF(0, -size * 0.22));
    painter.restore();
    painter.setPen(QPen(palette.color(QPalette::Highlight), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, 0), QPointF(0, -size * 0.33));
    return picture;
}

}  // namespace

AboutDialog::AboutDialog(std::function<void(const std::string&)> openLink, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("frmAbout");
    setWindowTitle(qs(settings::kAboutCaption));

    auto* clock = new QLabel;
    clock->setObjectName("imgClock");
    clock->setPixmap(clockPicture(64, palette()));
    clock->setAlignment(Qt::AlignCenter);
    clock->setAccessibleName("Clock");
    auto* name = new QLabel(qs(settings::kAboutName));
    name->setObjectName("lblName");
    QFont nameFont("Arial");
    nameFont.setStyleHint(QFont::SansSerif);
    nameFont.setPointSize(18);
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setAlignment(Qt::AlignCenter);
    auto* release = new QLabel(qs(settings::kAboutRelease));
    release->setObjectName("lblRelease");
    release->setAlignment(Qt::AlignCenter);
    const QString site = qs(settings::kMakerWebSite);
    QString shown = site;
    shown.remove("https://");
    auto* link = new QLabel(QString("<a href=\"%1\" style=\"color:#00008b;\">%2</a>")
                                .arg(site.toHtmlEscaped(), shown.toHtmlEscaped()));
    link->setObjectName("lblURL");
    link->setAlignment(Qt::AlignCenter);
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Qt does not open the link itself. linkActivated hands the target to openLink instead, and
    // does nothing when openLink is empty.
    link->setOpenExternalLinks(false);
    link->setCursor(Qt::PointingHandCursor);
    link->setToolTip("Open the maker's web site");
    link->setAccessibleName("Maker's web site");
    connect(link, &QLabel::linkActivated, this, [openLink](const QString& target) {
        if (openLink) {
            openLink(target.toStdString());
        }
    });

    auto* ok = new QPushButton("Ok");
    ok->setObjectName("cmbOk");
    // Because Ok is the default button, Enter accepts the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 20, 28, 16);
    layout->addWidget(clock);
    layout->addSpacing(6);
    layout->addWidget(name);
    layout->addWidget(release);
    layout->addSpacing(10);
    layout->addWidget(link);
    layout->addSpacing(14);
    layout->addLayout(buttons);
    // SetFixedSize pins the dialog to its layout's size hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ok->setFocus();
}

}  // namespace horalux::ui
