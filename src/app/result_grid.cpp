#include "app/result_grid.h"

#include "core/text/tsv.h"

#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPolygon>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOptionHeader>

namespace rpl::app {
namespace {

constexpr int kTitleHeight = 24;
constexpr int kRowHeight = 17;
constexpr int kMarkerSize = 10;
constexpr int kMarkerGap = 4;  // between the marker, the title and the column's end

}  // namespace

TitleRow::TitleRow(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

TitleRow::Geometry TitleRow::Place(int section, const QRect& rect) const {
    Geometry g;
    const auto* results = dynamic_cast<const ResultModel*>(model());
    g.text = model() != nullptr
                 ? model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString()
                 : QString();
    g.font = font();
    g.font.setBold(results != nullptr && results->titleBold(section));
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const QFontMetrics metrics(g.font);
    const int textWidth = metrics.horizontalAdvance(g.text);
    g.textRect = QRect(rect.left() + margin, rect.top(), rect.width() - 2 * margin, rect.height());
    g.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    const SortMarker marker = results != nullptr && section < results->columnCount()
                                  ? results->marker(section)
                                  : SortMarker::None;
    if (marker == SortMarker::None) return g;

    // The marker at the right end of the title; where the title and the marker do not fit side
    // by side (a short column such as "chegada"), the title goes up and the marker under it.
    const int right = rect.right() - kMarkerGap;
    g.marker = QRect(right - kMarkerSize + 1, rect.center().y() - kMarkerSize / 2, kMarkerSize,
                     kMarkerSize);
    if (margin + textWidth + kMarkerGap <= g.marker.left() - rect.left()) {
        g.textRect.setRight(g.marker.left() - kMarkerGap);
        return g;
    }
    g.alignment = Qt::AlignLeft | Qt::AlignTop;
    g.textRect =
        QRect(rect.left() + margin, rect.top(), rect.width() - 2 * margin, metrics.height());
    g.marker.moveBottom(rect.bottom() - 1);
    return g;
}

void TitleRow::paintSection(QPainter* painter, const QRect& rect, int section) const {
    if (!rect.isValid()) return;
    // The section's frame and background from the style, the title and the marker drawn here
    // so that neither paints over the other.
    QStyleOptionHeader option;
    initStyleOptionForIndex(&option, section);
    option.rect = rect;
    option.text.clear();
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();

    const Geometry g = Place(section, rect);
    painter->save();
    // The style leaves the painter clipped to an empty region after a section.
    painter->setClipRect(rect);
    painter->setFont(g.font);
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(g.textRect, static_cast<int>(g.alignment) | Qt::TextSingleLine, g.text);

    // The title of the current cell's column is drawn as selected: a line in the highlight
    // colour along its foot, so that bold stays the sign of the sorted column.
    const auto* view = qobject_cast<const QAbstractItemView*>(parentWidget());
    if (view != nullptr && view->currentIndex().isValid() &&
        view->currentIndex().column() == section)
        painter->fillRect(QRect(rect.left(), rect.bottom() - 2, rect.width(), 3),
                          palette().brush(QPalette::Highlight));

    const auto* results = dynamic_cast<const ResultModel*>(model());
    if (!g.marker.isNull() && results != nullptr) {
        const int left = g.marker.left(), right = g.marker.right();
        const int top = g.marker.top(), bottom = g.marker.bottom();
        const int middle = (left + right) / 2;
        QPolygon triangle;
        if (results->marker(section) == SortMarker::Ascending)
            triangle << QPoint(middle, top) << QPoint(right, bottom) << QPoint(left, bottom);
        else
            triangle << QPoint(left, top) << QPoint(right, top) << QPoint(middle, bottom);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->drawPolygon(triangle);
    }
    painter->restore();
}

ResultModel::ResultModel(std::shared_ptr<const rpl::ResultSet> rows, int columns, QObject* parent)
    : QAbstractTableModel(parent),
      rows_(std::move(rows)),
      fields_(columns),
      resultColumns_(columns, -1),
      bold_(columns, false) {}

int ResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int ResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) {
        const int column = resultColumns_[index.column()];
        if (column < 0) return QString();
        // A paged result reads from the store here; a paint shows no error box, and a cell that
        // cannot be read shows empty.
        try {
            const std::string_view text = rows_->value(index.row(), column);
            return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        } catch (const std::exception&) {
            return QString();
        }
    }
    if (role == Qt::ToolTipRole && toolTip_) {
        const int column = resultColumns_[index.column()];
        if (column < 0) return {};
        try {
            const QString tip = toolTip_(*rows_, index.row(), fields_[index.column()]);
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        } catch (const std::exception&) {
            return {};
        }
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
    if (role == Qt::DisplayRole) {
        const std::string& field = fields_[section];
        // A layout's own title says what its column holds (the planning page's days are local).
        if (static_cast<std::size_t>(section) < titles_.size() &&
            !titles_[static_cast<std::size_t>(section)].isEmpty())
            return titles_[static_cast<std::size_t>(section)];
        return QString::fromStdString(field == "dias" && utcDays_ ? kUtcDaysTitle : field);
    }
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
    titles_.clear();
    for (const rpl::GridColumn& c : layout) {
        fields_.emplace_back(c.field);
        titles_.push_back(c.title != nullptr ? QString::fromUtf8(c.title) : QString());
    }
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
        shown_ = static_cast<int>(rows_->rowCount());
        endResetModel();
        throw;
    }
    Resolve();
    shown_ = static_cast<int>(rows_->rowCount());
    endResetModel();
}

void ResultModel::Resort(const std::function<void()>& sort) {
    sort();
    Change([] {});
}

void ResultModel::StartFill() { started_ = false; }

void ResultModel::Append() {
    if (!started_) {
        // The rows were replaced: the new columns, and none of the rows yet.
        started_ = true;
        beginResetModel();
        shown_ = 0;
        Resolve();
        endResetModel();
    }
    const int held = static_cast<int>(rows_->rowCount());
    if (held > shown_) {
        beginInsertRows({}, shown_, held - 1);
        shown_ = held;
        endInsertRows();
    }
    // Cells a paged result could not read while another thread's statement ran, read now.
    if (shown_ > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(shown_ - 1, columnCount() - 1), {Qt::DisplayRole});
}

void ResultModel::FinishFill(bool failed) {
    if (failed) {
        Change([] {});  // whatever the rows hold when the fill failed
        return;
    }
    Append();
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

void ResultModel::setUtcDaysTitle(bool on) {
    utcDays_ = on;
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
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
    // Tab and Shift+Tab go on to the next control, so the keyboard can leave the grid; Enter
    // and the arrows move between the cells.
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setAlternatingRowColors(false);
    // A vertical bar where the rows do not fit, so the length of the list shows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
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

void ResultGrid::Change(const std::function<void()>& change) {
    // Also when the change fails: the grid then shows whatever the rows hold, from the start.
    struct ToStart {
        ResultGrid& grid;
        ~ToStart() {
            grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->minimum());
            grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->minimum());
        }
    } toStart{*this};
    ClearMarks();
    model_->Change(change);
}

void ResultGrid::ClearMarks() {
    // A new result comes in its statement's order: no title may claim another.
    if (lastTitleColumn_ != -1) model_->setTitleBold(lastTitleColumn_, false);
    lastTitleColumn_ = -1;
    model_->setMarker(0, SortMarker::None);
}

void ResultGrid::TitleClick(int column) {
    if (column < 0 || column >= model_->columnCount()) return;
    const int resultColumn = model_->resultColumn(column);
    if (resultColumn < 0) return;  // a column bound to no result column does nothing

    if (lastTitleColumn_ != -1) model_->setTitleBold(lastTitleColumn_, false);
    model_->setTitleBold(column, true);
    lastTitleColumn_ = column;

    const std::string& name = rows_->columns()[resultColumn];
    const std::string current = pendingSort_.value_or(rows_->sortText());
    const bool descending = current.starts_with(name) && current.find(" DESC") == std::string::npos;
    const std::string next = name + (descending ? " DESC" : " ASC");
    const SortMarker marker = descending ? SortMarker::Descending : SortMarker::Ascending;
    if (filling_) {
        // The rows are sorted once they are all in; the marks show the click now.
        pendingSort_ = next;
        model_->setMarker(column, marker);
        return;
    }
    // A re-sort keeps the columns where the user scrolled them.
    model_->Resort([&] { rows_->setSortText(next); });
    model_->setMarker(column, marker);
}

void ResultGrid::StartFill() {
    filling_ = true;
    pendingSort_.reset();
    model_->StartFill();
}

void ResultGrid::FinishFill(bool failed) {
    model_->FinishFill(failed);
    if (failed) EndFill();
}

std::optional<std::string> ResultGrid::TakePendingSort() { return std::exchange(pendingSort_, {}); }

void ResultGrid::StartSorts() { filling_ = true; }

void ResultGrid::EndFill() {
    filling_ = false;
    pendingSort_.reset();
}

void ResultGrid::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier) && openRow_) {
        openRow_(currentIndex());
        event->accept();
        return;
    }
    if (currentIndex().isValid()) {
        const QKeySequence pressed(event->keyCombination());
        for (const RowAction& action : rowActions_) {
            if (action.keys.isEmpty() || action.keys != pressed) continue;
            action.run(currentIndex().row());
            event->accept();
            return;
        }
    }
    // Enter moves on to the next cell.
    if (enter) {
        const QModelIndex next = moveCursor(QAbstractItemView::MoveNext, event->modifiers());
        if (next.isValid()) setCurrentIndex(next);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QString ResultGrid::CellText(const QModelIndex& index) const {
    const std::string text = model_->data(index, Qt::DisplayRole).toString().toStdString();
    return QString::fromStdString(rpl::EscapeTsv(text));
}

QString ResultGrid::RowText(int row) const {
    QStringList cells;
    const QHeaderView* titles = horizontalHeader();
    for (int visual = 0; visual < titles->count(); ++visual)
        cells << CellText(model_->index(row, titles->logicalIndex(visual)));
    return cells.join(QLatin1Char('\t'));
}

QString ResultGrid::AllRowsText() const {
    QStringList titleCells;
    const QHeaderView* titles = horizontalHeader();
    for (int visual = 0; visual < titles->count(); ++visual) {
        const std::string title =
            model_->headerData(titles->logicalIndex(visual), Qt::Horizontal, Qt::DisplayRole)
                .toString()
                .toStdString();
        titleCells << QString::fromStdString(rpl::EscapeTsv(title));
    }
    QStringList lines{titleCells.join(QLatin1Char('\t'))};
    for (int row = 0; row < model_->rowCount(); ++row) lines << RowText(row);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void ResultGrid::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    if (!index.isValid()) return;
    setCurrentIndex(index);
    // Shown without a loop of its own, so a test can answer it like the user.
    auto* menu = new QMenu(this);
    menu->setObjectName("GridMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFont(font());  // a menu is a window of its own and would take the program's face
    for (const RowAction& action : rowActions_) {
        QAction* entry =
            menu->addAction(action.text, this, [run = action.run, row = index.row()] { run(row); });
        entry->setObjectName(action.name);
        entry->setShortcut(action.keys);  // shown beside the entry; the grid takes the keys
    }
    if (!rowActions_.empty()) menu->addSeparator();
    const auto copy = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    menu->addAction(QStringLiteral("Copiar célula"), this,
                    [this, copy, index] { copy(CellText(index)); });
    menu->addAction(QStringLiteral("Copiar linha"), this,
                    [this, copy, row = index.row()] { copy(RowText(row)); });
    menu->addAction(QStringLiteral("Copiar todas as linhas"), this,
                    [this, copy] { copy(AllRowsText()); });
    menu->popup(event->globalPos());
    event->accept();
}

void ResultGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) model_->setPalette(palette());
    QTableView::changeEvent(event);
}

}  // namespace rpl::app
