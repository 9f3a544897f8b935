// "Fonte dos dados": the download's source, keys Modelo and Companhias of section Download,
// edited in a window of its own that does not block the main window. "Publicação atual" fills
// in the authority's publication of this version; "Gravar" checks both as the CLI does and
// writes them, or says why not and stays open.
#pragma once

#include <QtWidgets/QDialog>
#include <filesystem>

class QLineEdit;
class QPushButton;

namespace rpl::app {

class Dialogs;

class PublicationDialog : public QDialog {
  public:
    PublicationDialog(std::filesystem::path settingsFile, Dialogs& dialogs, QWidget* parent);

    void AtualClick();
    void GravarClick();

    QLineEdit* Modelo;
    QLineEdit* Companhias;
    QPushButton* Atual;
    QPushButton* Gravar;
    QPushButton* Cancelar;

  private:
    std::filesystem::path settingsFile_;
    Dialogs& dialogs_;
};

}  // namespace rpl::app
