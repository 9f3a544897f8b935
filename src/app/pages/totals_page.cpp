/*
 * Shows the totals table in a grid of its own and writes each change back at once. TotalsModel
 * holds a copy of the table: rowids_ and cells_ run in parallel, one entry per row, and must grow
 * and shrink together. Keys, context menu and cell editor lead to InsertRow, DeleteRow and
 * setData, which change the store first and the copy after, so a failed statement leaves the copy
 * as it was. Showing the page reads the table anew; hiding it gives the place back to the result
 * grid.
 */
#include "app/pages/totals_page.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>

#include "app/dialogs.h"
#include "core/output/statistics.h"

namespace rpl::app {
namespace {

QString Text(std::string_view utf8) {
    // The length is passed because a string_view need not end in a null character.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// SMDBGrid2's keys: Enter moves on like Tab, Insert adds a row, Ctrl+Delete deletes one.
class TotalsKeys : public QObject {
  public:
    TotalsKeys(QTableView* grid, TotalsModel* model, TotalsHost& host)
        : QObject(grid), grid_(grid), model_(model), host_(host) {
        // The filter is a child of the grid it watches, so it is deleted with it and no pointer to
        // it is kept.
        grid->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        // While a cell is edited its keys go to the editor, not here.
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const QModelIndex at = grid_->currentIndex();
            if (!at.isValid()) return false;
            // With three columns, Enter in column 2 of row 0 goes to column 0 of row 1. In the
            // last cell of the last row the next index is invalid: the cursor stays, yet the key
            // counts as handled.
            const bool last = at.column() + 1 >= model_->columnCount();
            const QModelIndex next =
                model_->index(at.row() + (last ? 1 : 0), last ? 0 : at.column() + 1);
            if (next.isValid()) grid_->setCurrentIndex(next);
            return true;
        }
        if (key->key() == Qt::Key_Insert) {
            host_.RunIfIdle([this] { model_->InsertRow(); });
            return true;
        }
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
            // Without a current cell row() is -1, which DeleteRow turns away.
            host_.RunIfIdle([this] { model_->DeleteRow(grid_->currentIndex().row()); });
            return true;
        }
        return false;
    }

  private:
    QTableView* grid_;
    TotalsModel* model_;
    TotalsHost& host_;
};

}  // namespace

TotalsModel::TotalsModel(TotalsHost& host, QObject* parent)
    : QAbstractTableModel(parent), host_(host) {}

void TotalsModel::Load(const rpl::ResultSet& totals) {
    beginResetModel();
    columns_.clear();
    rowids_.clear();
    cells_.clear();
    // Column 0 is the rowid and stays out of the grid, so column c of the result is column c - 1
    // of the model, both here and in the rows below.
    for (std::size_t c = 1; c < totals.columnCount(); ++c) columns_ << Text(totals.columns()[c]);
    for (std::size_t r = 0; r < totals.rowCount(); ++r) {
        rowids_.push_back(std::stoll(std::string(totals.value(r, 0))));
        QStringList row;
        for (std::size_t c = 1; c < totals.columnCount(); ++c) row << Text(totals.value(r, c));
        cells_.push_back(row);
    }
    endResetModel();
}

void TotalsModel::InsertRow() {
    // The row exists in the store before the views hear of it; if the insert throws, nothing has
    // been announced.
    const std::int64_t rowid = rpl::InsertTotal(host_.store());
    const int row = rowCount();
    // First and last are the same, since one row is added at the end: with 4 rows it gets index 4.
    beginInsertRows({}, row, row);
    rowids_.push_back(rowid);
    QStringList empty;
    // One empty text per column, because data() indexes the row without checking its length.
    for (int c = 0; c < columnCount(); ++c) empty << QString();
    cells_.push_back(empty);
    endInsertRows();
}

void TotalsModel::DeleteRow(int row) {
    // Keeps rowids_[row] in range and spares the user the question when no row is current.
    if (row < 0 || row >= rowCount()) return;
    if (!host_.dialogs().Confirm(QStringLiteral("Excluir registro?"))) return;
    rpl::DeleteTotal(host_.store(), rowids_[row]);
    beginRemoveRows({}, row, row);
    rowids_.erase(rowids_.begin() + row);
    cells_.erase(cells_.begin() + row);
    endRemoveRows();
}

int TotalsModel::rowCount(const QModelIndex& parent) const {
    // Cells of a table have no children, so Qt expects 0 under a valid parent; columnCount does
    // the same.
    return parent.isValid() ? 0 : static_cast<int>(cells_.size());
}

int TotalsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TotalsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return cells_[index.row()][index.column()];
}

bool TotalsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    // Becomes true only after both the store and the copy have the new text. If the update throws,
    // RunGuarded ends the lambda, the old text stays and the view is told the edit failed.
    bool stored = false;
    // Called by the grid's editor, so the boundary is here.
    host_.RunGuarded([&] {
        const QString text = value.toString();
        rpl::UpdateTotal(host_.store(), rowids_[index.row()],
                         columns_[index.column()].toStdString(), text.toStdString());
        cells_[index.row()][index.column()] = text;
        stored = true;
    });
    if (stored) emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return stored;
}

QVariant TotalsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
        return section < columns_.size() ? columns_[section] : QVariant();
    return QVariant();  // the row indicator shows no number
}

Qt::ItemFlags TotalsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

TotalsPage::TotalsPage(TotalsHost& host) : PageOf(host, "TabSheet9") {
    // The parent is the window's result area, not this page, so hiding the page does not hide the
    // grid; TabSheet9Hide has to.
    SMDBGrid2 = new QTableView(host_.resultArea());
    SMDBGrid2->setObjectName("SMDBGrid2");
    SMDBGrid2->setGeometry(-8, 72, 633, 281);
    SMDBGrid2->hide();
    QTableView* grid = SMDBGrid2;
    model_ = new TotalsModel(host_, grid);
    grid->setModel(model_);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->verticalHeader()->setDefaultSectionSize(17);
    grid->verticalHeader()->setMinimumSectionSize(17);
    grid->verticalHeader()->setFixedWidth(12);
    grid->horizontalHeader()->setFixedHeight(24);
    // Word wrap is a text flag, not an alignment, hence the conversion from int to combine them.
    grid->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter) |
                                                  Qt::Alignment::fromInt(Qt::TextWordWrap));
    // Qt builds the context menu from the actions added to the grid.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* insert = new QAction(QStringLiteral("Inserir registro"), grid);
    auto* remove = new QAction(QStringLiteral("Excluir registro"), grid);
    grid->addAction(insert);
    grid->addAction(remove);
    QObject::connect(insert, &QAction::triggered, grid,
                     [this] { host_.RunIfIdle([this] { model_->InsertRow(); }); });
    QObject::connect(remove, &QAction::triggered, grid, [this, grid] {
        host_.RunIfIdle([this, grid] { model_->DeleteRow(grid->currentIndex().row()); });
    });
    new TotalsKeys(grid, model_, host_);
}

// The grid is no child of the page, so it is deleted here; the model, the actions and the key
// filter are its children and go with it.
TotalsPage::~TotalsPage() { delete SMDBGrid2; }

void TotalsPage::TabSheet9Enter() {
    host_.ShowGrid(false);
    SMDBGrid2->show();
    model_->Load(rpl::ReadTotals(host_.store()));
}

void TotalsPage::TabSheet9Hide() {
    SMDBGrid2->hide();
    host_.ShowGrid(true);
}

}  // namespace rpl::app
