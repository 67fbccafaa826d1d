#include "client/ui/ucList.h"

#include "client/ui/ListSort.h"
#include "client/ui/ListSurface.h"
#include "client/ui/UiRound.h"

#include <algorithm>

namespace korvath {
namespace {

// The built-in pictures of the parts, used while no skin picture replaces them.
constexpr QSize kBuiltInArrow(14, 14);
constexpr int32_t kTrackWidth = 14;
constexpr int32_t kThumbWidth = 10;

}  // namespace

ucList::ucList(ListSurface* surface) : surface_(surface) {}

QSize ucList::PartSize(const Picture& picture, QSize builtIn) const {
    return picture && surface_ ? surface_->PictureSize(picture) : builtIn;
}

void ucList::Resize(int32_t width, int32_t height) {
    Settle();
    width_ = width;
    height_ = height;
    LayOut(true);
}

void ucList::LayOut(bool resized) {
    const QSize up = PartSize(upImg_, kBuiltInArrow);
    const QSize down = PartSize(downImg_, kBuiltInArrow);
    const int32_t aw = up.width(), ah = up.height();
    const int32_t dw = down.width(), dh = down.height();
    const int32_t stripLeft = width_ - aw - 2;  // the bar's strip, aw + 2 wide at the right edge
    parts_.upBar = QRect(width_ - aw - 1, 1, aw, ah);
    parts_.downBar = QRect(width_ - dw - 1, height_ - dh - 1, dw, dh);
    parts_.track = QRect(RoundHalfEven(stripLeft + (aw + 2 - kTrackWidth) / 2.0), 4, kTrackWidth, height_ - 8);
    const int32_t thumbHeight = resized ? height_ - ah - dh - 4 : parts_.thumb.height();
    parts_.thumb = QRect(RoundHalfEven(stripLeft + (aw + 2 - kThumbWidth) / 2.0), ah + 2, kThumbWidth, thumbHeight);
    parts_.frame = QRect(1, 1, width_ - aw - 2, height_ - 2);
}

void ucList::Init(const Picture& /*groundPic*/, int32_t gWidth, int32_t gHeight, const Picture& upImg,
                  const Picture& downImg, const Picture& barMoveImg, const Picture& barListImg,
                  const Picture& listbImg, const Picture& listmImg, const Picture& listsImg, int32_t listheight) {
    PaintPending();
    if (surface_) surface_->SizeControl(gWidth, gHeight);
    Resize(gWidth, gHeight);
    listbImg_ = listbImg;
    listmImg_ = listmImg;
    listsImg_ = listsImg;
    if (upImg) upImg_ = upImg;
    if (downImg) downImg_ = downImg;
    if (barListImg) barListImg_ = barListImg;
    if (barMoveImg) barMoveImg_ = barMoveImg;
    LayOut(false);
    parts_.thumbVisible = false;
    rowList_.Clear();
    ClearKeys();
    pendingSort_.reset();
    pendingStable_.reset();
    ForgetOrder();
    // The rows are gone, so are the references to them.
    selRow_.reset();
    hoverRow_.reset();
    rowHeight_ = std::max(listheight, 1);
    pageRows_ = gHeight / rowHeight_ + (gHeight % rowHeight_ != 0 ? 1 : 0);
    const QSize up = PartSize(upImg_, kBuiltInArrow);
    nextColX_ = 4;
    barReserve_ = up.width() + 4;
    trackTop_ = up.height() + 1;
    trackTravel_ = height_ - (2 * up.height() + 2) - parts_.thumb.height();
}

void ucList::AddHeadItem(int32_t width, int32_t cType, int32_t align, float FontSize, uint32_t ForeColor,
                         bool FontUnderLine, bool Checked) {
    // Rows made before the column have no cell in it.
    Settle();
    cls_Item head;
    head.cType = cType;
    head.Alig = align;
    head.ForeColor = ForeColor;
    head.FontSize = FontSize;
    head.FontUnderLine = FontUnderLine;
    head.Checked = Checked;
    Column column{nextColX_, 0};
    const int32_t limit = width_ - 8 - barReserve_;
    if (limit > nextColX_) {
        column.width = limit > nextColX_ + width ? width : limit - nextColX_;
        // The next column follows the requested width even when this one was cut.
        nextColX_ += width + 1;
    }
    colPos_.push_back(column);
    headRow_.push_back(head);
}

void ucList::CellFromHead(cls_Item& cell, const cls_Item& head) {
    cell = cls_Item{};
    cell.cType = head.cType;
    cell.Alig = head.Alig;
    cell.ForeColor = head.ForeColor;
    cell.FontSize = head.FontSize;
    cell.FontUnderLine = head.FontUnderLine;
    cell.Link = head.Link;
    cell.Checked = head.Checked;
}

bool ucList::MakeOver(const Row& row, const QString& Key) const {
    if (!row || row.use_count() != 1 || row->Count() != static_cast<int16_t>(headRow_.size()) || !row->CellsHeldAlone())
        return false;
    row->Key = Key;
    row->Selected = false;
    row->DrawIndex = 0;
    for (size_t c = 0; c < headRow_.size(); ++c) CellFromHead(*row->Cell(static_cast<int32_t>(c)), headRow_[c]);
    return true;
}

ucList::Row ucList::MakeRow(const QString& Key) {
    while (spare_ && spare_->next < spare_->rows.size()) {
        Row row = std::move(spare_->rows[spare_->next++]);
        if (MakeOver(row, Key)) return row;
    }
    auto row = std::make_shared<cls_ListItem>();
    row->Key = Key;
    // The cells live in one block that each of them shares: a list of tens
    // of thousands of rows allocates and frees three blocks a row rather
    // than one for each cell besides.
    const size_t count = headRow_.size();
    const auto cells = std::make_shared<cls_Item[]>(count);
    row->ReserveColumns(count);
    for (size_t c = 0; c < count; ++c) {
        CellFromHead(cells[c], headRow_[c]);
        row->AddColumnItem(std::shared_ptr<cls_Item>(cells, &cells[c]));
    }
    return row;
}

ucList::Row ucList::Add(const QString& Key) {
    // The new row goes after the rows in their sorted order.
    if (OrderPending()) Settle();
    if (rowList_.Count() >= kMaxRows) return nullptr;
    Row row = MakeRow(Key);
    if (keyed_) KeyAdded(row);
    // A row added stands last, out of the order the rows stand in.
    if (sortedBy_) unsorted_.insert(row.get());
    rowList_.Add(row);
    SizeThumbForRows();
    return row;
}

void ucList::RowEditor::Remove(const Row& row) {
    const int32_t position = row ? list_.rowList_.IndexOf(row.get()) : 0;
    if (position == 0) return;
    list_.rowList_.Remove(position);
    if (list_.keyed_) list_.KeyRemoved(row, position);
}

ucList::Row ucList::RowEditor::Insert(int32_t index, const QString& Key) {
    if (list_.rowList_.Count() >= kMaxRows) return nullptr;
    Row row = list_.MakeRow(Key);
    Put(index, row);
    return row;
}

void ucList::RowEditor::Put(int32_t index, const Row& row) {
    if (!row || list_.rowList_.Count() >= kMaxRows) return;
    const int32_t position = std::clamp(index, 0, list_.rowList_.Count()) + 1;
    list_.rowList_.Add(row, position);
    if (list_.keyed_) list_.KeyInserted(row, position);
}

void ucList::RebuildInPlace(const std::function<void(RowEditor&)>& edit) {
    Settle();
    // What Clear does to the view; the thumb keeps its length until the
    // rows are counted, as the rows added after a Clear leave it.
    topRow_ = 0;
    if (selRow_) selRow_->Selected = false;
    selRow_.reset();
    hoverRow_.reset();
    pendingSort_.reset();
    pendingStable_.reset();
    RowEditor editor(*this);
    edit(editor);
    ForgetOrder();
    SizeThumbForRows();
    Refresh(true);
}

void ucList::SizeThumbForRows() {
    const int32_t rows = rowList_.Count();
    if (rows <= pageRows_) {
        parts_.thumbVisible = false;
        return;
    }
    // The thumb is as much shorter than the free track as the hidden rows are
    // high, until that would make it shorter than three rows.
    const int32_t free = height_ - 2 * (PartSize(upImg_, kBuiltInArrow).height() + 1);
    int32_t thumb = RoundHalfEven(free - static_cast<double>(rows - pageRows_) * rowHeight_);
    if (thumb < 3 * rowHeight_) thumb = 3 * rowHeight_;
    parts_.thumb.setHeight(thumb);
    trackTravel_ = free - thumb;
    parts_.thumbVisible = true;
}

void ucList::FitViewToRows() {
    topRow_ = std::clamp(topRow_, 0, std::max(0, rowList_.Count() - pageRows_));
    SizeThumbForRows();
}

void ucList::PlaceThumb() {
    const int32_t hidden = rowList_.Count() - pageRows_;
    // Without room to travel the thumb stays at the top rather than dividing by nothing.
    const int32_t top = hidden < 1 || trackTravel_ <= 0
                            ? trackTop_
                            : RoundHalfEven(static_cast<double>(topRow_) / hidden * trackTravel_ + trackTop_);
    parts_.thumb.moveTop(top);
}

void ucList::Refresh(bool bResetBarPos) {
    // The view follows the rows in their order; a layout left pending is
    // done anew below. A list that paints late sorts at its next read or
    // paint, as it lays out its view then: refreshes between two (a state
    // per member of a team) ask for the order once.
    if (OrderPending() && !paintLater_) Settle();
    if (bResetBarPos) PlaceThumb();
    if (paintLater_) {
        // The view's slots are filled at the next read or paint, so that
        // many refreshes between two (a host list filling from a page of
        // hosts, one refresh a host) lay the view out once; a paint asked
        // for and not yet done takes this view as well.
        layoutPending_ = true;
        AskForPaint();
        return;
    }
    LayOutView();
    PaintShownRows();
}

void ucList::LayOutView() {
    layoutPending_ = false;
    // The rows leave from the end, so the collection keeps its storage: a
    // list refreshed once per added row (a host list filling from the
    // server's pages) would otherwise make its block of slots anew each time.
    while (shownRows_.Count() > 0) {
        shownRows_.Item(shownRows_.Count())->DrawIndex = -1;
        shownRows_.Remove(shownRows_.Count());
    }
    // One slot more than the view: the last one lies below it and is not painted.
    for (int32_t i = topRow_; i <= topRow_ + pageRows_ && i < rowList_.Count(); ++i) {
        Row row = rowList_.Item(i + 1);
        row->DrawIndex = static_cast<int16_t>(i - topRow_);
        shownRows_.Add(row);
    }
}

void ucList::PaintPending() {
    Settle();
    if (paintPending_) PaintShownRows();
}

void ucList::PaintShownRows() {
    paintPending_ = false;
    if (!surface_) return;
    surface_->Clear(backColor_);
    for (int32_t i = 1; i <= shownRows_.Count(); ++i) {
        const Row row = shownRows_.Item(i);
        PaintRow(row, row->DrawIndex, false);
    }
}

void ucList::PaintRow(const Row& row, int32_t slot, bool hover) {
    if (!surface_ || !row || slot < 0 || slot >= pageRows_) return;
    const Picture& ground = row->Selected ? listsImg_ : hover ? listmImg_ : listbImg_;
    if (ground) surface_->PaintStretched(ground, QRect(0, slot * rowHeight_, parts_.frame.width(), rowHeight_));
    for (int32_t c = 0; c < row->Count() && c < static_cast<int32_t>(colPos_.size()); ++c) {
        if (auto cell = row->SubItem(c)) PaintCell(*cell, colPos_[c], slot);
    }
}

void ucList::TakeCellFont(cls_Item& cell) {
    // The cell keeps the size the surface really took, so the next comparison matches.
    if (surface_->FontSize() != cell.FontSize) cell.FontSize = surface_->TakeFontSize(cell.FontSize);
    surface_->SetTextStyle(cell.ForeColor, cell.FontUnderLine);
}

void ucList::PaintCell(cls_Item& cell, const Column& column, int32_t slot) {
    if (cell.cType == 1) {
        TakeCellFont(cell);
        const double th = surface_->TextHeight();
        const int32_t top = RoundHalfEven((rowHeight_ - th) / 2 + slot * rowHeight_);
        const int32_t bottom = RoundHalfEven(top + th);
        surface_->PaintText(cell.text, QRect(column.x, top, column.width, bottom - top), cell.Alig);
    } else if (cell.cType == 2 && cell.Picture) {
        const QSize size = surface_->PictureSize(cell.Picture);
        const QPoint at(RoundHalfEven(column.x + (column.width - size.width()) / 2.0),
                        RoundHalfEven(slot * rowHeight_ + (rowHeight_ - size.height()) / 2.0));
        surface_->PaintPicture(cell.Picture, at);
    }
}

ucList::Box ucList::LinkBox(const cls_Item& cell, const Column& column, int32_t slot) const {
    const double tw = surface_ ? surface_->TextWidth(cell.text) : 0;
    const double th = surface_ ? surface_->TextHeight() : 0;
    const int32_t tr = RoundHalfEven(tw);
    Box box;
    box.top = RoundHalfEven((rowHeight_ - th) / 2 + slot * rowHeight_);
    box.bottom = RoundHalfEven(box.top + th);
    switch (cell.Alig) {
        case 2:
            box.left = column.x + std::max(0, RoundHalfEven((column.width - tw) / 2));
            box.right = box.left + std::min(column.width, tr);
            break;
        case 1:
            box.right = column.x + column.width;
            box.left = box.right - std::min(column.width, tr);
            break;
        default:
            box.left = column.x;
            box.right = column.x + std::min(column.width, tr);
            break;
    }
    return box;
}

ucList::Box ucList::CheckBox(const cls_Item& cell, const Column& column, int32_t slot) const {
    const QSize size = cell.Picture && surface_ ? surface_->PictureSize(cell.Picture) : QSize();
    const double middle = column.x + column.width / 2.0;
    Box box;
    box.left = RoundHalfEven(middle - size.width() / 2.0);
    box.right = RoundHalfEven(middle + size.width() / 2.0);
    box.top = RoundHalfEven((rowHeight_ - size.height()) / 2.0 + slot * rowHeight_);
    box.bottom = RoundHalfEven(box.top + size.height());
    return box;
}

int32_t ucList::SlotAt(double y) const { return RoundHalfEven(y) / rowHeight_; }

ucList::Row ucList::RowInSlot(int32_t slot) const {
    const int32_t index = topRow_ + slot;
    return index >= 0 && index < rowList_.Count() ? rowList_.Item(index + 1) : nullptr;
}

ucList::Row ucList::ListItem(int32_t index) const {
    Settle();
    return index < 0 || index >= rowList_.Count() ? nullptr : rowList_.Item(index + 1);
}

void ucList::FrameMouseMove(double x, double y) {
    PaintPending();
    const int32_t slot = SlotAt(y);
    Row row = RowInSlot(slot);
    if (!row) return;
    if (row != hoverRow_) {
        if (hoverRow_ && hoverRow_->DrawIndex != -1) PaintRow(hoverRow_, hoverRow_->DrawIndex, false);
        hoverRow_ = row;
        // The selected row keeps its selected look.
        if (row != selRow_) PaintRow(row, slot, true);
    }
    // Measured in whatever font the surface used last.
    handPointer_ = false;
    for (int32_t c = 0; c < row->Count() && c < static_cast<int32_t>(colPos_.size()); ++c) {
        const auto cell = row->SubItem(c);
        if (cell && cell->cType == 1 && cell->Link && LinkBox(*cell, colPos_[c], slot).Contains(x, y)) {
            handPointer_ = true;
            break;
        }
    }
}

void ucList::FrameMouseDown(int16_t button, int16_t shift, double x, double y) {
    PaintPending();
    const int32_t slot = SlotAt(y);
    Row row = RowInSlot(slot);
    if (!row) return;
    if (row != selRow_) {
        if (selRow_) {
            selRow_->Selected = false;
            PaintRow(selRow_, selRow_->DrawIndex, false);
        }
        selRow_ = row;
        row->Selected = true;
        PaintRow(row, slot, false);
    }
    if (ItemMouseDown) {
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        ItemMouseDown(button, shift, fx, fy);
    }
}

void ucList::FrameClick(double x, double y) {
    PaintPending();
    const int32_t slot = SlotAt(y);
    // The row that was pressed is tested at the height of the release.
    const Row selected = selRow_;
    if (!RowInSlot(slot) || !selected) return;
    if (ItemClick) ItemClick();
    for (int32_t c = 0; c < selected->Count() && c < static_cast<int32_t>(colPos_.size()); ++c) {
        const auto cell = selected->SubItem(c);
        if (!cell) continue;
        int16_t index = static_cast<int16_t>(c);
        if (cell->cType == 1 && cell->Link) {
            if (surface_) TakeCellFont(*cell);
            if (LinkBox(*cell, colPos_[c], slot).Contains(x, y)) {
                if (ItemLinkClick) ItemLinkClick(index);
                return;
            }
        } else if (cell->cType == 2 && cell->Checked && cell->Picture) {
            if (CheckBox(*cell, colPos_[c], slot).Contains(x, y)) {
                if (ItemCheckClick) ItemCheckClick(index);
                return;
            }
        }
    }
}

void ucList::FrameDblClick(double /*x*/, double y) {
    Settle();
    if (RowInSlot(SlotAt(y)) && selRow_ && ItemDblClick) ItemDblClick();
}

void ucList::ViewUp(int16_t upVal) {
    Settle();
    if (pageRows_ >= rowList_.Count()) return;
    topRow_ = std::min(topRow_ + upVal, rowList_.Count() - pageRows_);
    Refresh(true);
}

void ucList::ViewDown(int16_t downVal) {
    Settle();
    if (topRow_ == 0) return;
    topRow_ = std::max(topRow_ - downVal, 0);
    Refresh(true);
}

void ucList::UpBarPressed() { arrowMode_ = 2; }
void ucList::DownBarPressed() { arrowMode_ = 1; }
void ucList::ArrowReleased() { arrowMode_ = 0; }

void ucList::TimerBarTick() {
    if (arrowMode_ == 1) ViewUp(1);
    else if (arrowMode_ == 2) ViewDown(1);
}

void ucList::ThumbPressed(double yInThumb) {
    thumbDrag_ = 1;
    grabY_ = RoundHalfEven(yInThumb * 15);
}

void ucList::ThumbMoved(double yInThumb) {
    Settle();
    const int32_t rows = rowList_.Count();
    if (thumbDrag_ != 1 || rows <= pageRows_ || trackTravel_ <= 0) return;
    // The grabbed point stays under the pointer.
    int32_t top = RoundHalfEven(parts_.thumb.top() + (yInThumb * 15 - grabY_) / 15);
    top = std::clamp(top, trackTop_, trackTop_ + trackTravel_);
    const int32_t row = RoundHalfEven(static_cast<double>(top - trackTop_) / trackTravel_ * (rows - pageRows_));
    parts_.thumb.moveTop(top);
    if (row >= 0 && row != topRow_ && row + pageRows_ - 1 < rows) {
        topRow_ = row;
        Refresh(false);
    }
}

void ucList::ThumbReleased() {
    thumbDrag_ = 0;
    grabY_ = 0;
}

void ucList::WheelNotch(int32_t direction) {
    if (direction < 0) ViewUp(1);
    else if (direction > 0) ViewDown(1);
}

void ucList::Forget(const Row& row) {
    unsorted_.remove(row.get());
    if (row == selRow_) {
        row->Selected = false;
        selRow_.reset();
    }
    if (row == hoverRow_) hoverRow_.reset();
}

void ucList::Delete(int16_t index) {
    Settle();
    if (index < 0 || index >= rowList_.Count()) return;
    const Row row = rowList_.Item(index + 1);
    rowList_.Remove(index + 1);
    if (keyed_) KeyRemoved(row, index + 1);
    Forget(row);
    FitViewToRows();
    Refresh(true);
}

void ucList::DeleteFormKey(const QString& Key) {
    if (!keyed_) IndexKeys();
    if (!keys_.contains(Key)) return;
    if (!paintLater_) {
        Delete(static_cast<int16_t>(KeyIndex(Key)));
        return;
    }
    // A list that paints late leaves the view's slots to be filled at its
    // next read, so that many removals between two reads (a host list
    // losing hosts one message at a time) lay the view out once rather than
    // once each. Whatever the removal does to the rows, the selection, the
    // view's top row and the thumb is done now. Which of several rows with
    // the key goes depends on the order.
    if (OrderPending()) Settle();
    const Row row = keys_.value(Key).first;
    const int32_t position = rowList_.IndexOf(row.get());
    rowList_.Remove(position);
    KeyRemoved(row, position);
    Forget(row);
    FitViewToRows();
    PlaceThumb();
    layoutPending_ = true;
    AskForPaint();
}

ucList::Row ucList::KeyItem(const QString& Key) {
    if (!keyed_) IndexKeys();
    auto it = keys_.constFind(Key);
    if (it == keys_.cend()) return nullptr;
    // Which of several rows comes first depends on the order.
    if (it->count > 1 && OrderPending()) {
        Settle();
        it = keys_.constFind(Key);
    }
    return it->first;
}

int32_t ucList::KeyIndex(const QString& Key) {
    Settle();
    const Row first = KeyItem(Key);
    return first ? rowList_.IndexOf(first.get()) - 1 : -1;
}

void ucList::IndexKeys() {
    keyed_ = true;
    ClearKeys();
    for (int32_t i = 1; i <= rowList_.Count(); ++i) KeyAdded(rowList_.Item(i));
}

// After the rows were reordered: a key of one row keeps that row first
// wherever it stands, so the index stays as it is; a key several rows share
// is first at the row that now stands first (the last one met walking back).
void ucList::FirstOfSharedKeys() {
    if (!keyed_ || sharedKeys_ == 0) return;
    for (int32_t i = rowList_.Count(); i >= 1; --i) {
        const cls_ListItem* row = rowList_.Peek(i);
        const auto it = keys_.find(row->Key);
        if (it != keys_.end() && it->count > 1) it->first = rowList_.Item(i);
    }
}

void ucList::ClearKeys() {
    keys_.clear();
    sharedKeys_ = 0;
}

void ucList::KeyAdded(const Row& row) {
    KeyRows& rows = keys_[row->Key];
    if (rows.count++ == 0) rows.first = row;
    if (rows.count == 2) ++sharedKeys_;
}

void ucList::KeyInserted(const Row& row, int32_t position) {
    KeyRows& rows = keys_[row->Key];
    if (rows.count++ == 0 || position < rowList_.IndexOf(rows.first.get())) rows.first = row;
    if (rows.count == 2) ++sharedKeys_;
}

void ucList::KeyRemoved(const Row& row, int32_t from) {
    const auto it = keys_.find(row->Key);
    if (it == keys_.end()) return;
    if (--it->count == 0) {
        keys_.erase(it);
        return;
    }
    if (it->count == 1) --sharedKeys_;
    if (it->first != row) return;
    // The key's next row lies after the one that left.
    for (int32_t i = from; i <= rowList_.Count(); ++i) {
        if (rowList_.Peek(i)->Key == row->Key) {
            it->first = rowList_.Item(i);
            return;
        }
    }
}

void ucList::Clear() {
    topRow_ = 0;
    if (selRow_) selRow_->Selected = false;
    selRow_.reset();
    hoverRow_.reset();
    shownRows_.Clear();
    rowList_.Clear();
    ClearKeys();
    pendingSort_.reset();
    pendingStable_.reset();
    ForgetOrder();
    parts_.thumb.moveTop(trackTop_);
    FitViewToRows();
    Refresh(true);
}

void ucList::Refill(int32_t rows, const std::function<void()>& add) {
    Spare spare{rowList_.TakeAll()};
    Clear();
    if (keyed_) keys_.reserve(std::clamp(rows, 0, kMaxRows));
    spare_ = &spare;
    add();
    spare_ = nullptr;
}

void ucList::SetSelectItem(int32_t index) {
    Settle();
    if (index < 0 || index >= rowList_.Count()) return;
    if (selRow_) selRow_->Selected = false;
    selRow_ = rowList_.Item(index + 1);
    selRow_->Selected = true;
    Refresh(true);
}

void ucList::SetBackColor(uint32_t colour) {
    PaintPending();
    backColor_ = colour;
    if (surface_) surface_->Clear(colour);
}

bool ucList::Sortable(int32_t colIndex) const {
    return colIndex >= 0 && colIndex < static_cast<int32_t>(headRow_.size()) && headRow_[colIndex].cType == 1;
}

void ucList::SortList(int32_t colIndex, bool bAsc, int32_t sortType) {
    // This sort starts from the order an earlier one left.
    Settle();
    SortNow(colIndex, bAsc, sortType);
}

void ucList::SortLater(int32_t colIndex, bool bAsc, int32_t sortType) {
    if (surface_ && !paintLater_) {
        SortList(colIndex, bAsc, sortType);
        return;
    }
    if (!Sortable(colIndex) || rowList_.Count() == 0) return;
    pendingSort_ = Sort{colIndex, bAsc, sortType};
    AskForPaint();
}

void ucList::Settle() const {
    if (!OrderPending() && !layoutPending_) return;
    // The order and view a reader sees are those the sort and the removals
    // left, a const reader's too; a list is never itself a const object (it
    // lives in its widget or panel), so finishing them here is sound.
    ucList& self = const_cast<ucList&>(*this);
    if (self.pendingSort_) {
        const Sort sort = *self.pendingSort_;
        self.pendingSort_.reset();
        self.SortNow(sort.column, sort.ascending, sort.type);
    }
    if (self.pendingStable_) {
        const Sort sort = *self.pendingStable_;
        self.pendingStable_.reset();
        self.StableNow(sort);
    }
    if (self.layoutPending_) self.LayOutView();
}

void ucList::AskForPaint() {
    if (!surface_ || paintPending_) return;
    paintPending_ = true;
    surface_->PaintSoon();
}

void ucList::SortNow(int32_t colIndex, bool bAsc, int32_t sortType) {
    if (!Sortable(colIndex) || rowList_.Count() == 0) return;
    SortWhole(Sort{colIndex, bAsc, sortType}, SortOrder);
}

void ucList::SortWhole(const Sort& sort, std::vector<int32_t> (*order)(const std::vector<QString>&, bool, int32_t)) {
    const int32_t count = rowList_.Count();
    std::vector<Row> rows;
    std::vector<QString> keys;
    rows.reserve(count);
    keys.reserve(count);
    for (int32_t i = 1; i <= count; ++i) {
        rows.push_back(rowList_.Item(i));
        const auto cell = rows.back()->SubItem(sort.column);
        keys.push_back(cell ? cell->text : QString());
    }
    rowList_.Clear();
    for (int32_t position : order(keys, sort.ascending, sort.type)) rowList_.Add(rows[position]);
    FirstOfSharedKeys();
    sortedBy_ = sort;
    unsorted_.clear();
    Refresh(true);
}

void ucList::ForgetOrder() {
    sortedBy_.reset();
    unsorted_.clear();
}

void ucList::Unsorted(const Row& row) {
    if (row && sortedBy_) unsorted_.insert(row.get());
}

void ucList::SortStable(int32_t colIndex, bool bAsc, int32_t sortType) {
    Settle();
    StableNow(Sort{colIndex, bAsc, sortType});
}

void ucList::SortStableLater(int32_t colIndex, bool bAsc, int32_t sortType) {
    if (surface_ && !paintLater_) {
        SortStable(colIndex, bAsc, sortType);
        return;
    }
    if (!Sortable(colIndex) || rowList_.Count() == 0) return;
    pendingStable_ = Sort{colIndex, bAsc, sortType};
    AskForPaint();
}

void ucList::StableNow(const Sort& sort) {
    if (!Sortable(sort.column) || rowList_.Count() == 0) return;
    if (sortedBy_ != sort) {
        SortWhole(sort, StableSortOrder);
        return;
    }
    if (unsorted_.isEmpty()) return;
    // Rows placed one by one cost several times a row of a whole sort: past
    // a quarter of the list named (a message of hundreds of member states),
    // the whole list sorted stably gives the same order for less.
    if (unsorted_.size() * 4 >= rowList_.Count()) {
        SortWhole(sort, StableSortOrder);
        return;
    }
    PlaceUnsorted(sort);
    unsorted_.clear();
    Refresh(true);
}

void ucList::PlaceUnsorted(const Sort& sort) {
    struct Placed {
        Row row;
        QString key;
        int32_t position = 0;  // where it stood
        int32_t before = 0;    // how many of the rows in order go before it
        int32_t behind = 0;    // its place among the rows moved behind the others
    };
    static const QString kNoText;
    const auto keyOf = [&sort](const cls_ListItem& row) -> const QString& {
        const cls_Item* cell = row.Cell(sort.column);
        return cell ? cell->text : kNoText;
    };
    std::vector<Placed> placed;
    placed.reserve(static_cast<size_t>(unsorted_.size()));
    for (const cls_ListItem* row : std::as_const(unsorted_)) {
        const int32_t position = rowList_.IndexOf(row);
        if (position > 0) placed.push_back({rowList_.Item(position), keyOf(*row), position, 0});
    }
    const auto compare = [&sort](const QString& a, const QString& b) {
        return CompareSortKeys(a, b, sort.ascending, sort.type);
    };
    // One row whose neighbours allow its place (a friend whose state came
    // again) stays where it stands, as a stable sort keeps it.
    if (placed.size() == 1) {
        const Placed& row = placed.front();
        const int32_t count = rowList_.Count();
        const bool afterPrevious =
            row.position == 1 || compare(keyOf(*rowList_.Peek(row.position - 1)), row.key) <= 0;
        if (afterPrevious && (row.position == count || compare(row.key, keyOf(*rowList_.Peek(row.position + 1))) <= 0))
            return;
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.position < b.position; });
    // The rows named go behind the others, in the order they stood; the
    // rows before them stand in order. A row moved keeps its place in the
    // collection's storage, so no other row's is touched.
    const int32_t count = rowList_.Count();
    for (size_t j = 0; j < placed.size(); ++j) {
        rowList_.Move(placed[j].position - static_cast<int32_t>(j), count);
        placed[j].behind = static_cast<int32_t>(j);
    }
    const int32_t kept = count - static_cast<int32_t>(placed.size());
    const auto keyAt = [&](int32_t index) -> const QString& { return keyOf(*rowList_.Peek(index + 1)); };
    // The first of the rows in order (0-based) from `low` to `high` for which
    // `after` holds, `high` when none. The search starts where the last row
    // placed went and widens from there: rows of a few texts (a friend list's
    // two states) move to the same ends again and again, found in a few reads
    // rather than a halving of the whole list.
    const auto firstWhere = [&](int32_t low, int32_t high, const auto& after) {
        const auto holds = [&](int32_t index) { return after(keyAt(index)); };
        int32_t from = std::clamp(placeHint_, low, high);
        int32_t to = high;
        if (from == high || holds(from)) {
            // The answer lies in [low, from]: widen to the left.
            to = from;
            for (int32_t step = 1;; step *= 2) {
                const int32_t probe = to - step;
                if (probe < low) {
                    from = low;
                    break;
                }
                if (!holds(probe)) {
                    from = probe + 1;
                    break;
                }
                to = probe;
            }
        } else {
            // The answer lies in (from, high]: widen to the right.
            for (int32_t step = 1;; step *= 2) {
                const int32_t probe = from + step;
                if (probe >= high) break;
                if (holds(probe)) {
                    to = probe;
                    break;
                }
                from = probe;
            }
            ++from;
        }
        while (from < to) {
            const int32_t middle = from + (to - from) / 2;
            if (holds(middle)) to = middle;
            else from = middle + 1;
        }
        return from;
    };
    for (size_t j = 0; j < placed.size(); ++j) {
        Placed& row = placed[j];
        // A stable sort keeps a row among those of its text in the order
        // they stood: after the rows in order that stood before it.
        // That is where it stood when its neighbours there allow it, else
        // the nearest end of the rows of its text; only the end it goes to
        // is looked for.
        const int32_t keptBefore = row.position - 1 - static_cast<int32_t>(j);
        if (keptBefore < kept && compare(keyAt(keptBefore), row.key) < 0) {
            row.before = firstWhere(keptBefore + 1, kept, [&](const QString& key) { return compare(key, row.key) >= 0; });
        } else if (keptBefore > 0 && compare(keyAt(keptBefore - 1), row.key) > 0) {
            row.before = firstWhere(0, keptBefore - 1, [&](const QString& key) { return compare(key, row.key) > 0; });
        } else {
            row.before = keptBefore;
        }
        placeHint_ = row.before;
    }
    std::stable_sort(placed.begin(), placed.end(), [&](const Placed& a, const Placed& b) {
        if (a.before != b.before) return a.before < b.before;
        return compare(a.key, b.key) < 0;
    });
    // Each row goes from behind the others to its place, in the order of
    // their places; the rows still behind are counted in a Fenwick tree by
    // the place they took there.
    std::vector<int32_t> waiting(placed.size() + 1, 0);
    const auto wait = [&waiting](int32_t behind, int32_t delta) {
        for (size_t i = static_cast<size_t>(behind) + 1; i < waiting.size(); i += i & (~i + 1)) waiting[i] += delta;
    };
    const auto waitingBefore = [&waiting](int32_t behind) {
        int32_t sum = 0;
        for (size_t i = static_cast<size_t>(behind); i > 0; i -= i & (~i + 1)) sum += waiting[i];
        return sum;
    };
    for (const Placed& row : placed) wait(row.behind, 1);
    for (size_t t = 0; t < placed.size(); ++t) {
        const int32_t placedBefore = kept + static_cast<int32_t>(t);
        rowList_.Move(placedBefore + waitingBefore(placed[t].behind) + 1, placed[t].before + static_cast<int32_t>(t) + 1);
        wait(placed[t].behind, -1);
    }
    // A key of one row keeps that row first wherever it stands; a key
    // several rows share is first at the row that now stands first.
    if (!keyed_ || sharedKeys_ == 0) return;
    for (const Placed& row : placed) {
        const auto it = keys_.find(row.row->Key);
        if (it == keys_.end() || it->count < 2) continue;
        for (int32_t i = 1; i <= rowList_.Count(); ++i) {
            if (rowList_.Peek(i)->Key == row.row->Key) {
                it->first = rowList_.Item(i);
                break;
            }
        }
    }
}

}  // namespace korvath
