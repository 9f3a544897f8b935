// SMDBGrid1's place: the result grid over the shared result ADOQuery1. Its columns are bound to
// result columns by name, every second row is shaded, and a click on a title sorts the rows held
// in memory, marking that title bold with a triangle for the direction.
#pragma once

#include <QtCore/QAbstractTableModel>
#include <QtGui/QKeySequence>
#include <QtGui/QPalette>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/queries/searches.h"
#include "core/store/result_set.h"

namespace rpl::app {

enum class SortMarker { None, Ascending, Descending };

class ResultModel : public QAbstractTableModel {
  public:
    ResultModel(std::shared_ptr<const rpl::ResultSet> rows, int columns, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Grid column i shows the result column layout[i].field, which is also its title.
    void Bind(std::span<const rpl::GridColumn> layout);
    // Runs change, which replaces or re-orders the rows, as one reset of the model.
    void Change(const std::function<void()>& change);
    // Runs sort, which re-orders the rows and may keep the window painting meanwhile (a paged
    // result reads its keys again), then resets the model: until then the views read the rows
    // in their old order.
    void Resort(const std::function<void()>& sort);
    // A fill: the rows are replaced and then appended to as they come; at the first Append the
    // model takes the new columns, at each the rows added since. A failed fill shows whatever
    // the rows hold.
    void StartFill();
    void Append();
    void FinishFill(bool failed);

    // The bound field of a grid column ("" when none), and its index in the current result
    // (-1 when the result has no such column).
    const std::string& field(int column) const { return fields_.at(column); }
    int resultColumn(int column) const { return resultColumns_.at(column); }

    bool titleBold(int column) const;
    void setTitleBold(int column, bool bold);
    SortMarker marker(int column) const;
    void setMarker(int column, SortMarker marker);  // every other column's marker goes

    void setPalette(const QPalette& palette) { palette_ = palette; }
    // The days of operation are the flights' UTC days; where the times beside them are each
    // aerodrome's own, their title says so.
    static constexpr const char* kUtcDaysTitle = "dias (UTC)";
    void setUtcDaysTitle(bool on);

    // The tool tip of a cell from the result, the cell's row in it and the cell's field; an
    // empty text shows none.
    using ToolTip =
        std::function<QString(const rpl::ResultSet& rows, int row, const std::string& field)>;
    void setToolTip(ToolTip toolTip) { toolTip_ = std::move(toolTip); }

  private:
    void Resolve();

    std::shared_ptr<const rpl::ResultSet> rows_;
    int shown_ = 0;        // the rows the views know of: all of them, except during a fill
    bool started_ = true;  // the fill's rows have replaced the old ones
    std::vector<std::string> fields_;
    std::vector<QString> titles_;  // the layout's own titles; empty: the field's name
    std::vector<int> resultColumns_;
    std::vector<bool> bold_;
    int markerColumn_ = -1;
    bool utcDays_ = false;
    SortMarker marker_ = SortMarker::None;
    QPalette palette_;
    ToolTip toolTip_;
};

// The title row: Qt's header with each title and its sort marker, a small outline triangle at
// the right end of the title (up for ascending, down for descending), placed so that neither
// covers the other.
class TitleRow : public QHeaderView {
  public:
    explicit TitleRow(QWidget* parent);

    // Where a section's title and marker go within the section's rectangle.
    struct Geometry {
        QString text;
        QFont font;
        QRect textRect;
        Qt::Alignment alignment;
        QRect marker;  // null when the column has none
    };
    Geometry Place(int section, const QRect& rect) const;

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override;
};

class ResultGrid : public QTableView {
  public:
    // The grid is made with `columns` unbound columns; rows is the shared result it shows and
    // re-orders, kept as long as the grid is.
    ResultGrid(std::shared_ptr<rpl::ResultSet> rows, int columns, QWidget* parent);

    ResultModel* resultModel() const { return model_; }

    // Binds the columns by position and gives them their widths; a column the user moved goes
    // back to its place.
    void SetColumns(std::span<const rpl::GridColumn> layout);
    void SetToolTip(ResultModel::ToolTip toolTip) { model_->setToolTip(std::move(toolTip)); }
    // Replaces the shared rows (change does it) with a new result, shown from its first row and
    // its first column whatever the last one was scrolled to.
    void Change(const std::function<void()>& change);
    // The shared rows replaced and shown as they come (ResultModel's fill), then sorted by the
    // title clicks made meanwhile: each click only marks its title and notes the sort, which
    // TakePendingSort hands on once the rows are in, until EndFill. StartSorts begins the same
    // for a sort that reads its keys elsewhere (a paged result's sort, on another thread).
    void StartFill();
    void Append() { model_->Append(); }
    void FinishFill(bool failed);  // a failed fill also ends it
    std::optional<std::string> TakePendingSort();
    // Runs sort, which re-orders the shared rows (ResultModel::Resort).
    void Resort(const std::function<void()>& sort) { model_->Resort(sort); }
    void StartSorts();
    void EndFill();
    // Whether a fill or its sorts run.
    bool filling() const { return filling_; }
    bool sortPending() const { return pendingSort_.has_value(); }

    // What Ctrl+Enter on a cell does (Enter alone moves on to the next cell).
    void SetOpenRow(std::function<void(const QModelIndex&)> open) { openRow_ = std::move(open); }
    // What a row offers beside the copies: first in its right-click menu, each also on its keys
    // while the grid has the focus.
    struct RowAction {
        const char* name;  // the menu entry's object name
        QString text;
        QKeySequence keys;
        std::function<void(int row)> run;
    };
    void SetRowActions(std::vector<RowAction> actions) { rowActions_ = std::move(actions); }

    // SMDBGrid1TitleClick for the column at that position.
    void TitleClick(int column);
    int lastTitleColumn() const { return lastTitleColumn_; }

    // What the right-click menu copies, as the grid shows it: the columns in their order on
    // screen, tab-separated, a tab, CR, LF or backslash inside a value written \t, \r, \n, \\;
    // all rows begin with the titles.
    QString CellText(const QModelIndex& index) const;
    QString RowText(int row) const;
    QString AllRowsText() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    // "Copiar célula", "Copiar linha", "Copiar todas as linhas", for the cell under the mouse.
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void ClearMarks();

    std::shared_ptr<rpl::ResultSet> rows_;
    std::function<void(const QModelIndex&)> openRow_;
    std::vector<RowAction> rowActions_;
    ResultModel* model_;
    int lastTitleColumn_ = -1;
    bool filling_ = false;
    std::optional<std::string> pendingSort_;  // the sort text clicked during a Fill
};

}  // namespace rpl::app
