// SMDBGrid1: the result grid over the shared result ADOQuery1. Its columns are bound by position
// to result columns by name; even rows are shaded; a click on a title sorts the rows held in
// memory, ascending and then descending, and marks that title (bold face, sort marker).
#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>
#include <span>
#include <string>
#include <vector>

#include "core/queries/searches.h"
#include "core/store/result_set.h"

namespace rpl::app {

class ResultGrid;

enum class SortMarker { None, Ascending, Descending };

// The grid's rows: the shared result, read-only, through the columns the grid binds.
class ResultModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    ResultModel(const rpl::ResultSet& rows, const ResultGrid& grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The field each column shows ("" for none); the result is read again.
    void SetFields(std::vector<std::string> fields);
    const std::vector<std::string>& Fields() const { return fields_; }
    // Runs a change of the rows held between a reset's two halves.
    template <class F>
    void Reset(F&& change) {
        beginResetModel();
        change();
        Resolve();
        endResetModel();
    }

  private:
    void Resolve();
    const rpl::ResultSet& rows_;
    const ResultGrid& grid_;
    std::vector<std::string> fields_;
    std::vector<int> index_;  // result column of each grid column, -1 when absent
};

// The title row: the grid's sort markers drawn at the right end of the titles.
class TitleBar : public QHeaderView {
    Q_OBJECT
  public:
    TitleBar(const ResultGrid& grid, QWidget* parent);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

  private:
    const ResultGrid& grid_;
};

class ResultGrid : public QTableView {
    Q_OBJECT
  public:
    // Fourteen columns bound to nothing until a result binds them.
    static constexpr int kInitialColumns = 14;

    ResultGrid(rpl::ResultSet& rows, QWidget* parent);

    // Binds the columns by position, sets their widths and puts moved columns back in place.
    void Bind(std::span<const rpl::GridColumn> columns);
    // Closes the rows shown and opens `rows` in their place (its own order, unsorted).
    void Replace(rpl::ResultSet rows);

    // The background of the cells of the row at `row` (0 for the first in the current order).
    QBrush SMDBGrid1GetCellParams(int row) const;
    // Sorts by the column at `column` (its position), as a click on its title does.
    void SMDBGrid1TitleClick(int column);

    QString Field(int column) const;
    int ColumnOf(const QString& field) const;  // -1 when no column shows it
    SortMarker Marker(int column) const;
    bool TitleBold(int column) const;
    int LastTitleColumn() const { return lastTitleColumn_; }
    ResultModel& Model() { return *model_; }

  signals:
    // A left click on a title, not the end of a border drag or a column move.
    void TitleClicked(int column);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    rpl::ResultSet& rows_;
    ResultModel* model_;  // owned by the grid as its child
    std::vector<SortMarker> markers_;
    std::vector<bool> bold_;
    int lastTitleColumn_ = -1;
};

}  // namespace rpl::app
