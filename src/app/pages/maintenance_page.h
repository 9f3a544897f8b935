// TabSheet3 "Manutenção": the offset Fuso (Edit5), "Atualizar voos" (today's publication), and
// the maintenance of the flight data, whose buttons are hidden: download, bulk import,
// single-file load and the two statistics views.
#pragma once

#include <QtCore/QString>
#include <filesystem>
#include <optional>
#include <string>

#include "app/pages/page.h"
#include "app/pages/page_host.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace rpl {
struct DownloadResult;
}

namespace rpl::app {

class MaintenanceHost : public virtual StoreHost, public virtual GridHost {
  public:
    // The folder of the store and the settings file.
    virtual const std::filesystem::path& programDir() const = 0;
    // Where the carrier files are downloaded from.
    virtual const std::string& server() const = 0;
    virtual void setFuso(int fuso) = 0;
    // The time mode: each aerodrome's local time, or Fuso.
    virtual void setAerodromeTime(bool aerodrome) = 0;

  protected:
    ~MaintenanceHost() = default;
};

class MaintenancePage : public PageOf<MaintenanceHost> {
  public:
    explicit MaintenancePage(MaintenanceHost& host);
    void Shown() override { TabSheet3Show(); }

    // The offset text read from the settings file, shown as it is (it may be longer than what
    // can be typed).
    void ShowStoredOffset(const QString& text);

    void TabSheet3Show();
    void Edit5Exit();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn12Click();
    void BitBtn17Click();
    void CheckBox4Click();
    void BitBtn20Click();
    // The time mode read from the settings file at start-up.
    void ShowStoredTimeMode(bool aerodrome);
    // "Atualizar voos": the weekly edition when the settings name one, then every carrier file
    // of rpl, and the summary.
    void UpdateFlightsClick();
    // "Fonte dos dados…": the window that edits the download's source.
    void SourceClick();

    QLabel* Label2;
    QLineEdit* Edit5;
    QLabel* Label13;
    QLabel* Label30;        // "Hora local:"
    QCheckBox* CheckBox4;   // "de cada aeródromo"
    QPushButton* BitBtn20;  // "Sobre"
    QPushButton* UpdateFlights;
    QToolButton* Source;   // "Fonte dos dados…"
    QPushButton* BitBtn6;  // hidden from here on
    QPushButton* BitBtn7;
    QPushButton* BitBtn8;
    QPushButton* BitBtn12;
    QPushButton* BitBtn17;

  private:
    // What the download ended with: the message that interrupted it, or the files not stored.
    void ShowDownload(const std::optional<rpl::DownloadResult>& result, const QString& interrupted);
};

}  // namespace rpl::app
