#include "app/result_grid.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPolygon>

namespace rpl::app {
namespace {

constexpr int kTitleHeight = 24;
constexpr int kRowHeight = 17;
constexpr int kMarkerSize = 10;

// The title row: Qt's header, with the sort marker drawn as a small outline triangle at the
// right end of the title (up for ascending, down for descending).
class TitleRow : public QHeaderView {
  public:
    explicit TitleRow(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override {
        QHeaderView::paintSection(painter, rect, section);
        // The title of the current cell's column is drawn as selected: a line in the highlight
        // colour along its foot, so that bold stays the sign of the sorted column.
        const auto* view = qobject_cast<const QAbstractItemView*>(parentWidget());
        if (view != nullptr && view->currentIndex().isValid() &&
            view->currentIndex().column() == section) {
            painter->save();
            painter->setClipRect(rect);
            painter->fillRect(QRect(rect.left(), rect.bottom() - 2, rect.width(), 3),
                              palette().brush(QPalette::Highlight));
            painter->restore();
        }
        const auto* results = dynamic_cast<const ResultModel*>(model());
        if (results == nullptr || section >= results->columnCount()) return;
        const SortMarker marker = results->marker(section);
        if (marker == SortMarker::None) return;
        const int right = rect.right() - 4;
        const int left = right - kMarkerSize + 1;
        const int top = rect.center().y() - kMarkerSize / 2;
        const int bottom = top + kMarkerSize - 1;
        const int middle = (left + right) / 2;
        QPolygon triangle;
        if (marker == SortMarker::Ascending)
            triangle << QPoint(middle, top) << QPoint(right, bottom) << QPoint(left, bottom);
        else
            triangle << QPoint(left, top) << QPoint(right, top) << QPoint(middle, bottom);
        painter->save();
        // The style leaves the painter clipped to an empty region after a section.
        painter->setClipRect(rect);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->drawPolygon(triangle);
        painter->restore();
    }
};

}  // namespace

ResultModel::ResultModel(std::shared_ptr<const rpl::ResultSet> rows, int columns, QObject* parent)
    : QAbstractTableModel(parent),
      rows_(std::move(rows)),
      fields_(columns),
      resultColumns_(columns, -1),
      bold_(columns, false) {}

int ResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_->rowCount());
}

int ResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) {
        const int column = resultColumns_[index.column()];
        if (column < 0) return QString();
        const std::string_view text = rows_->value(index.row(), column);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    if (role == Qt::BackgroundRole) {
        // Rows 2, 4, 6 … of the current order in the 3-D light colour, the others in the window
        // colour, so the shading follows the rows through every sort.
        const bool even = (index.row() + 1) % 2 == 0;
        return palette_.brush(even ? QPalette::Midlight : QPalette::Base);
    }
    return {};
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(fields_[section]);
    if (role == Qt::FontRole && bold_[section]) {
        QFont font;
        font.setBold(true);
        return font;
    }
    return {};
}

Qt::ItemFlags ResultModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void ResultModel::Bind(std::span<const rpl::GridColumn> layout) {
    beginResetModel();
    fields_.clear();
    for (const rpl::GridColumn& c : layout) fields_.emplace_back(c.field);
    // The title marks stay on their positions.
    bold_.resize(fields_.size(), false);
    if (markerColumn_ >= static_cast<int>(fields_.size())) markerColumn_ = -1;
    Resolve();
    endResetModel();
}

void ResultModel::Change(const std::function<void()>& change) {
    beginResetModel();
    // The rows change inside the reset; a failure still ends it, on whatever the rows hold.
    try {
        change();
    } catch (...) {
        Resolve();
        endResetModel();
        throw;
    }
    Resolve();
    endResetModel();
}

void ResultModel::Resolve() {
    resultColumns_.assign(fields_.size(), -1);
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (!fields_[i].empty()) resultColumns_[i] = rows_->columnIndex(fields_[i]);
}

bool ResultModel::titleBold(int column) const {
    return column >= 0 && column < columnCount() && bold_[column];
}

void ResultModel::setTitleBold(int column, bool bold) {
    if (column < 0 || column >= columnCount()) return;
    bold_[column] = bold;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

SortMarker ResultModel::marker(int column) const {
    return column == markerColumn_ ? marker_ : SortMarker::None;
}

void ResultModel::setMarker(int column, SortMarker marker) {
    markerColumn_ = marker == SortMarker::None ? -1 : column;
    marker_ = marker;
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

ResultGrid::ResultGrid(std::shared_ptr<rpl::ResultSet> rows, int columns, QWidget* parent)
    : QTableView(parent), rows_(rows), model_(new ResultModel(std::move(rows), columns, this)) {
    model_->setPalette(palette());
    setHorizontalHeader(new TitleRow(this));
    setModel(model_);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    setAlternatingRowColors(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* titles = horizontalHeader();
    titles->setFixedHeight(kTitleHeight);
    titles->setSectionsClickable(true);
    titles->setSectionsMovable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setHighlightSections(false);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setStretchLastSection(false);
    titles->setSortIndicatorShown(false);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, titles,
            [titles] { titles->viewport()->update(); });
}

void ResultGrid::SetColumns(std::span<const rpl::GridColumn> layout) {
    model_->Bind(layout);
    QHeaderView* titles = horizontalHeader();
    for (int i = 0; i < model_->columnCount(); ++i) {
        const int visual = titles->visualIndex(i);
        if (visual != i) titles->moveSection(visual, i);
        setColumnWidth(i, layout[i].width);
    }
}

void ResultGrid::Change(const std::function<void()>& change) { model_->Change(change); }

void ResultGrid::TitleClick(int column) {
    if (column < 0 || column >= model_->columnCount()) return;
    const int resultColumn = model_->resultColumn(column);
    if (resultColumn < 0) return;  // a column bound to no result column does nothing

    if (lastTitleColumn_ != -1) model_->setTitleBold(lastTitleColumn_, false);
    model_->setTitleBold(column, true);
    lastTitleColumn_ = column;

    const std::string& name = rows_->columns()[resultColumn];
    const std::string& current = rows_->sortText();
    const bool descending = current.starts_with(name) && current.find(" DESC") == std::string::npos;
    const std::string next = name + (descending ? " DESC" : " ASC");
    Change([&] { rows_->setSortText(next); });
    model_->setMarker(column, descending ? SortMarker::Descending : SortMarker::Ascending);
}

void ResultGrid::keyPressEvent(QKeyEvent* event) {
    // Enter moves on to the next cell, as Tab does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QModelIndex next = moveCursor(QAbstractItemView::MoveNext, event->modifiers());
        if (next.isValid()) setCurrentIndex(next);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ResultGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) model_->setPalette(palette());
    QTableView::changeEvent(event);
}

}  // namespace rpl::app
