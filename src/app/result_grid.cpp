#include "app/result_grid.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace rpl::app {
namespace {

constexpr int kTitleHeight = 24;
constexpr int kRowHeight = 17;
constexpr int kDefaultWidth = 64;
constexpr int kMarkerSize = 10;

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The sort text names this field, ascending (no " DESC" in it).
bool SortedAscendingBy(std::string_view sortText, std::string_view field) {
    const std::string text = Lower(sortText);
    const std::string name = Lower(field);
    const bool names =
        text.starts_with(name) && (text.size() == name.size() || text[name.size()] == ' ');
    return names && sortText.find(" DESC") == std::string_view::npos;
}

}  // namespace

ResultModel::ResultModel(const rpl::ResultSet& rows, const ResultGrid& grid)
    : rows_(rows), grid_(grid), fields_(ResultGrid::kInitialColumns) {
    Resolve();
}

void ResultModel::Resolve() {
    index_.assign(fields_.size(), -1);
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (!fields_[i].empty()) index_[i] = rows_.columnIndex(fields_[i]);
}

void ResultModel::SetFields(std::vector<std::string> fields) {
    Reset([&] { fields_ = std::move(fields); });
}

int ResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.rowCount());
}

int ResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) {
        const int column = index_.at(index.column());
        if (column < 0) return QString();
        const std::string_view text = rows_.value(index.row(), column);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    if (role == Qt::BackgroundRole) return grid_.SMDBGrid1GetCellParams(index.row());
    return {};
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(fields_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return QString::fromStdString(fields_[section]);
    if (role == Qt::FontRole) {
        QFont font = grid_.horizontalHeader()->font();
        font.setBold(grid_.TitleBold(section));
        return font;
    }
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ResultModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

TitleBar::TitleBar(const ResultGrid& grid, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), grid_(grid) {}

void TitleBar::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();  // the style's drawing leaves the painter clipped to the title text
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    const SortMarker marker = grid_.Marker(logicalIndex);
    if (marker == SortMarker::None) return;
    // An outline triangle at the right end of the title: up ascending, down descending.
    const QRectF box(rect.right() - kMarkerSize - 3, rect.center().y() - kMarkerSize / 2.0 + 0.5,
                     kMarkerSize - 1, kMarkerSize - 1);
    QPainterPath triangle;
    if (marker == SortMarker::Ascending) {
        triangle.moveTo(box.center().x(), box.top());
        triangle.lineTo(box.bottomRight());
        triangle.lineTo(box.bottomLeft());
    } else {
        triangle.moveTo(box.topLeft());
        triangle.lineTo(box.topRight());
        triangle.lineTo(box.center().x(), box.bottom());
    }
    triangle.closeSubpath();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(palette().color(QPalette::ButtonText), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(triangle);
    painter->restore();
}

ResultGrid::ResultGrid(rpl::ResultSet& rows, QWidget* parent)
    : QTableView(parent),
      rows_(rows),
      model_(new ResultModel(rows, *this)),
      markers_(kInitialColumns, SortMarker::None),
      bold_(kInitialColumns, false) {
    setObjectName(QStringLiteral("SMDBGrid1"));
    auto* titles = new TitleBar(*this, this);
    setHorizontalHeader(titles);
    model_->setParent(this);
    setModel(model_);

    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setAlternatingRowColors(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);  // a narrow column cuts its text, as the old grid did
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    titles->setFixedHeight(kTitleHeight);
    titles->setSectionsClickable(true);
    titles->setSectionsMovable(true);
    titles->setHighlightSections(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setStretchLastSection(false);
    titles->setSortIndicatorShown(false);
    titles->setDefaultSectionSize(kDefaultWidth);
    connect(titles, &QHeaderView::sectionClicked, this, &ResultGrid::TitleClicked);
}

void ResultGrid::Bind(std::span<const rpl::GridColumn> columns) {
    std::vector<std::string> fields;
    for (const auto& column : columns) fields.emplace_back(column.field);
    model_->SetFields(std::move(fields));
    if (markers_.size() < columns.size()) {
        markers_.resize(columns.size(), SortMarker::None);
        bold_.resize(columns.size(), false);
    }
    QHeaderView* titles = horizontalHeader();
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const int at = titles->visualIndex(i);
        if (at != i) titles->moveSection(at, i);
        setColumnWidth(i, columns[i].width);
    }
}

void ResultGrid::Replace(rpl::ResultSet rows) {
    model_->Reset([&] { rows_ = std::move(rows); });
}

QBrush ResultGrid::SMDBGrid1GetCellParams(int row) const {
    const int recNo = row + 1;
    return palette().brush(recNo % 2 == 0 ? QPalette::Midlight : QPalette::Base);
}

void ResultGrid::SMDBGrid1TitleClick(int column) {
    const QString field = Field(column);
    if (field.isEmpty() || rows_.columnIndex(field.toStdString()) < 0) return;

    std::fill(markers_.begin(), markers_.end(), SortMarker::None);
    if (lastTitleColumn_ != -1) bold_.at(lastTitleColumn_) = false;
    bold_.at(column) = true;
    lastTitleColumn_ = column;

    const std::string name = field.toStdString();
    const bool descending = SortedAscendingBy(rows_.sortText(), name);
    markers_.at(column) = descending ? SortMarker::Descending : SortMarker::Ascending;
    model_->Reset([&] { rows_.setSortText(name + (descending ? " DESC" : " ASC")); });
    horizontalHeader()->viewport()->update();
}

QString ResultGrid::Field(int column) const {
    const auto& fields = model_->Fields();
    if (column < 0 || column >= static_cast<int>(fields.size())) return {};
    return QString::fromStdString(fields[column]);
}

int ResultGrid::ColumnOf(const QString& field) const {
    const auto& fields = model_->Fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (QString::fromStdString(fields[i]) == field) return static_cast<int>(i);
    return -1;
}

SortMarker ResultGrid::Marker(int column) const {
    return column >= 0 && column < static_cast<int>(markers_.size()) ? markers_[column]
                                                                     : SortMarker::None;
}

bool ResultGrid::TitleBold(int column) const {
    return column >= 0 && column < static_cast<int>(bold_.size()) && bold_[column];
}

void ResultGrid::keyPressEvent(QKeyEvent* event) {
    // Enter moves on like Tab.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QModelIndex next = moveCursor(QAbstractItemView::MoveNext, event->modifiers());
        if (next.isValid()) setCurrentIndex(next);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace rpl::app
