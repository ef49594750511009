// frmTips: the Tip of the Day with "Next Tip", "Close" and the box that writes "Tips" at every change.
#pragma once

#include "addin/settings/tipofday.h"
#include "addin/ui/optionsdialog.h"

#include <QDialog>

class QLabel;

namespace horalux::ui {

class TipsDialog : public QDialog {
    Q_OBJECT
  public:
    TipsDialog(settings::TipOfTheDay tip, DialogServices services, QWidget* parent = nullptr);

  private:
    void showTip();

    settings::TipOfTheDay m_tip;
    DialogServices m_services;
    QLabel* m_text = nullptr;
};

}  // namespace horalux::ui
