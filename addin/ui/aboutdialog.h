// frmAbout: the product's name and release and the maker's web site as a link opened by OpenDocument.
#pragma once

#include "addin/ui/optionsdialog.h"

#include <QDialog>

namespace horalux::ui {

class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    // `openLink` opens the maker's web site (OpenDocument with the host's services).
    AboutDialog(std::function<void(const std::string&)> openLink, QWidget* parent = nullptr);
};

}  // namespace horalux::ui
