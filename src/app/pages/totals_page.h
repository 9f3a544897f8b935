// TabSheet9 (tab hidden): the hand-kept table totais in SMDBGrid2, in place of the result grid,
// editable cell by cell, with rows added and deleted (after a question).
#pragma once

#include <QtCore/QAbstractTableModel>
#include <QtCore/QStringList>
#include <cstdint>
#include <vector>

class QTableView;

#include "app/pages/page.h"
#include "app/pages/page_host.h"
#include "core/store/result_set.h"

namespace rpl::app {

class TotalsHost : public virtual StoreHost, public virtual GridHost {
  protected:
    ~TotalsHost() = default;
};

// totais as SMDBGrid2 shows it: one column per column of the table; every edit is written at
// once. The rowid of each row is kept beside it, unseen.
class TotalsModel : public QAbstractTableModel {
  public:
    TotalsModel(TotalsHost& host, QObject* parent);

    void Load(const rpl::ResultSet& totals);  // as ReadTotals gives it, rowid first
    void InsertRow();
    void DeleteRow(int row);  // after the user's yes

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    TotalsHost& host_;
    QStringList columns_;
    std::vector<std::int64_t> rowids_;
    std::vector<QStringList> cells_;
};

class TotalsPage : public PageOf<TotalsHost> {
  public:
    explicit TotalsPage(TotalsHost& host);
    ~TotalsPage() override;
    void Shown() override { TabSheet9Enter(); }
    void Hidden() override { TabSheet9Hide(); }

    void TabSheet9Enter();
    void TabSheet9Hide();

    TotalsModel* totals() const { return model_; }

    // On the window, in the grid's place, hidden until the page is shown; it goes with the page.
    QTableView* SMDBGrid2;

  private:
    TotalsModel* model_;
};

}  // namespace rpl::app
