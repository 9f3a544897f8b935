// TabSheet9 (tab hidden): the hand-kept table totais in SMDBGrid2, in place of the result grid,
// editable cell by cell, with rows added and deleted (after a question).
#pragma once

#include <QtCore/QAbstractTableModel>
#include <QtCore/QStringList>
#include <cstdint>
#include <vector>

#include "app/pages/page.h"
#include "core/store/result_set.h"

namespace rpl::app {

// totais as SMDBGrid2 shows it: one column per column of the table; every edit is written at
// once. The rowid of each row is kept beside it, unseen.
class TotalsModel : public QAbstractTableModel {
  public:
    TotalsModel(TForm1& form, QObject* parent);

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
    TForm1& form_;
    QStringList columns_;
    std::vector<std::int64_t> rowids_;
    std::vector<QStringList> cells_;
};

class TotalsPage : public Page {
  public:
    explicit TotalsPage(TForm1& form);
    void Shown() override { TabSheet9Enter(); }
    void Hidden() override { TabSheet9Hide(); }

    void TabSheet9Enter();
    void TabSheet9Hide();

    TotalsModel* totals() const { return model_; }

  private:
    TotalsModel* model_;
};

}  // namespace rpl::app
