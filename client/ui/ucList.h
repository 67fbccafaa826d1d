#pragma once

#include "client/ui/Picture.h"
#include "client/ui/clsFastCollection.h"
#include "client/ui/cls_Item.h"
#include "client/ui/cls_ListItem.h"

#include <QHash>
#include <QRect>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvath {

class ListSurface;

// The owner-drawn multi-column list every list of the client is built from:
// its rows, columns, layout, painting order, selection, hover, scrolling,
// sorting and the pointer handling that raises its events. It needs no
// window: a surface paints and measures for it, and the widget that hosts it
// forwards the pointer and the timer. Rows and columns are 0-based at every
// member. Row, cell and event names are the interface the windows use.
class ucList {
public:
    using Row = std::shared_ptr<cls_ListItem>;

    // Where a part of the control lies, in control pixels.
    struct Parts {
        QRect upBar, downBar, track, thumb, frame;
        bool thumbVisible = false;
    };
    struct Column {
        int32_t x = 0;
        int32_t width = 0;
    };
    // A hit box: a point hits it only strictly inside (left < x < right, top < y < bottom).
    struct Box {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        bool Contains(double x, double y) const { return left < x && x < right && top < y && y < bottom; }
    };

    // The system colour of inactive title bars: the background until BackColor is set.
    static constexpr uint32_t kInactiveCaption = 0x80000003;
    static constexpr int32_t kMaxRows = 32767;
    static constexpr int32_t kTimerBarMs = 80;

    std::function<void()> ItemClick;
    std::function<void(int16_t& Index)> ItemLinkClick;
    std::function<void(int16_t& Index)> ItemCheckClick;
    std::function<void()> ItemDblClick;
    std::function<void(int16_t& Button, int16_t& Shift, float& X, float& Y)> ItemMouseDown;

    explicit ucList(ListSurface* surface = nullptr);

    void Init(const Picture& groundPic, int32_t gWidth, int32_t gHeight, const Picture& upImg, const Picture& downImg,
              const Picture& barMoveImg, const Picture& barListImg, const Picture& listbImg, const Picture& listmImg,
              const Picture& listsImg, int32_t listheight);
    void AddHeadItem(int32_t width, int32_t cType = 1, int32_t align = 0, float FontSize = 12,
                     uint32_t ForeColor = 0xFFFFFF, bool FontUnderLine = false, bool Checked = false);
    // Appends a row with one empty cell per column and gives it; a list
    // holds at most kMaxRows (none is given then).
    Row Add(const QString& Key = QString());
    int16_t ListCount() const { return static_cast<int16_t>(rowList_.Count()); }
    void Refresh(bool bResetBarPos = true);
    // A list whose rows change many at a time paints late: a refresh or a
    // removal by key places the thumb at once and leaves the filling of the
    // view's slots to the next member that reads the list and the painting
    // to the surface's next paint, so the changes of one turn of the event
    // loop lay the view out and paint once. Off (the default), every
    // refresh lays out and paints at once.
    void SetPaintLater(bool later) { paintLater_ = later; }
    // Paints the view a late refresh left, if any. The surface calls it when
    // it paints; the members that paint or measure on the surface call it
    // first, so that what they do lands on the pixels they would have met.
    void PaintPending();
    Row ListItem(int32_t index) const;
    // Clear and Delete leave the view and the thumb fitting the rows that are left.
    void Clear();
    // Clear, then `add`, which adds about `rows` rows: the list is left as
    // those two leave it, but the rows Add gives are the rows the list held,
    // made over with their cells empty, as far as they go and where nothing
    // else holds them or their cells; the rest are freed at the end. A list
    // of tens of thousands of rows made again whole (a room's hosts replaced
    // by another room's) then neither frees nor allocates a block per row,
    // and its key index grows once.
    void Refill(int32_t rows, const std::function<void()>& add);
    void ViewUp(int16_t upVal);
    void ViewDown(int16_t downVal);
    void Delete(int16_t index);
    void DeleteFormKey(const QString& Key);
    // The first row whose Key is `Key` and its position (-1 when none). The
    // first look-up indexes the keys; from then on the list keeps the index,
    // so that lists of thousands of rows find a row without a walk.
    Row KeyItem(const QString& Key);
    int32_t KeyIndex(const QString& Key);
    Row SelectItem() const {
        Settle();
        return selRow_;
    }
    void SetSelectItem(int32_t index);
    uint32_t BackColor() const { return backColor_; }
    void SetBackColor(uint32_t colour);
    void SortList(int32_t colIndex, bool bAsc = true, int32_t sortType = 1);
    // The same sort, done when the order is next needed rather than now:
    // before the list paints, before a row is added, and before any member
    // that reads, finds or changes rows by position (a look-up by key only
    // when several rows share the key). A list whose cells change many at a
    // time, each change asking for the order again, then sorts once for all
    // of them, on the texts the cells hold by then. On a list that paints at
    // once (not SetPaintLater) it sorts at once.
    void SortLater(int32_t colIndex, bool bAsc = true, int32_t sortType = 1);
    // A sort for a list whose rows of equal text may stand in any order: the
    // rows are ordered on a column as a stable sort orders them (rows of
    // equal text keep the order they stand in). A row whose text in that
    // column changed is named with Unsorted first; rows added since the last
    // such sort are named by the list itself. When the other rows stand in
    // that order already, only the rows named move, each where a stable sort
    // puts it, found by halving; so a list of thousands of rows sorted again
    // after one row changed costs that row. Rows not in that order (a list
    // cleared, rebuilt or sorted on another column), or a quarter of the
    // list named, are sorted whole.
    void SortStable(int32_t colIndex, bool bAsc = true, int32_t sortType = 1);
    // The same, done when the order is next needed, as SortLater: a list
    // whose rows change state many at a time (a team's states, a message
    // at a time) places the rows they name once, at its next read or paint,
    // rather than once per message.
    void SortStableLater(int32_t colIndex, bool bAsc = true, int32_t sortType = 1);
    void Unsorted(const Row& row);
    // Takes rows out of the list and puts new ones in at given positions,
    // for RebuildInPlace.
    class RowEditor {
    public:
        // Takes `row` out of the list; nothing when the list does not hold it.
        void Remove(const Row& row);
        // A new row with one empty cell per column, put before row `index`
        // (after the last row when `index` is the count); none once the list
        // holds kMaxRows.
        Row Insert(int32_t index, const QString& Key);
        // Puts back before row `index` a row taken out before.
        void Put(int32_t index, const Row& row);

    private:
        friend class ucList;
        explicit RowEditor(ucList& list) : list_(list) {}
        ucList& list_;
    };
    // A rebuild that keeps the rows it would make again: `edit` takes rows
    // out and puts rows in through the editor, and the list is left as Clear
    // followed by adding its rows in their new order leaves it: no row
    // selected or under the pointer, the view at the first row, the thumb as
    // long as the rows make it, and one repaint. Rows neither taken out nor
    // put in are not touched, so a rebuild of a long list that changes the
    // places of a few rows costs those few.
    void RebuildInPlace(const std::function<void(RowEditor&)>& edit);

    // The control was given a new size: the parts are laid out again.
    void Resize(int32_t width, int32_t height);

    // Pointer input on the list area, in list-area pixels.
    void FrameMouseMove(double x, double y);
    void FrameMouseDown(int16_t button, int16_t shift, double x, double y);
    void FrameClick(double x, double y);
    void FrameDblClick(double x, double y);
    // The arrows step one row per tick of the 80 ms timer while held.
    void UpBarPressed();
    void DownBarPressed();
    void ArrowReleased();
    void TimerBarTick();
    bool TimerBarRunning() const { return arrowMode_ != 0; }
    // Thumb drag; `yInThumb` is the pointer's height within the thumb in pixels.
    void ThumbPressed(double yInThumb);
    void ThumbMoved(double yInThumb);
    void ThumbReleased();
    // One notch of the mouse wheel: towards the user (negative) shows later rows.
    void WheelNotch(int32_t direction);

    // Geometry and state the widget paints from and tests read.
    const Parts& PartRects() const {
        Settle();
        return parts_;
    }
    const std::vector<Column>& Columns() const { return colPos_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t TopRow() const {
        Settle();
        return topRow_;
    }
    int32_t PageRows() const { return pageRows_; }
    int32_t RowHeight() const { return rowHeight_; }
    int32_t TrackTop() const { return trackTop_; }
    int32_t TrackTravel() const {
        Settle();
        return trackTravel_;
    }
    bool PointerIsHand() const { return handPointer_; }
    Row HoverRow() const {
        Settle();
        return hoverRow_;
    }
    const Picture& UpPicture() const { return upImg_; }
    const Picture& DownPicture() const { return downImg_; }
    const Picture& TrackPicture() const { return barListImg_; }
    const Picture& ThumbPicture() const { return barMoveImg_; }

    // The boxes the pointer is tested against in slot `slot`.
    Box LinkBox(const cls_Item& cell, const Column& column, int32_t slot) const;
    Box CheckBox(const cls_Item& cell, const Column& column, int32_t slot) const;

private:
    QSize PartSize(const Picture& picture, QSize builtIn) const;
    void LayOut(bool resized);
    void PlaceThumb();
    void SizeThumbForRows();
    // After rows left: the view reaches no further than the last row (a
    // list scrolled to its end keeps its last row in the bottom slot) and
    // the thumb is as long as the rows still hidden make it, or gone.
    void FitViewToRows();
    void PaintShownRows();
    void PaintRow(const Row& row, int32_t slot, bool hover);
    void PaintCell(cls_Item& cell, const Column& column, int32_t slot);
    void TakeCellFont(cls_Item& cell);
    int32_t SlotAt(double y) const;
    Row RowInSlot(int32_t slot) const;
    bool Sortable(int32_t colIndex) const;
    void SortNow(int32_t colIndex, bool bAsc, int32_t sortType);
    struct Sort;
    // Sorts every row in the order `order` gives for their texts in the sort's column.
    void SortWhole(const Sort& sort, std::vector<int32_t> (*order)(const std::vector<QString>&, bool, int32_t));
    // Moves the rows named unsorted where a stable sort puts them, the other
    // rows standing in `sort`'s order.
    void PlaceUnsorted(const Sort& sort);
    // SortStable once what was pending is done.
    void StableNow(const Sort& sort);
    // Whether a sort waits for the order's next reader.
    bool OrderPending() const { return pendingSort_ || pendingStable_; }
    // The rows no longer stand in a known order.
    void ForgetOrder();
    // Does what SortLater, SortStableLater and removals by key left, if
    // anything: the sorts are done and the view's slots are filled anew.
    void Settle() const;
    // Fills the view's slots from the rows (shownRows_ and the rows' DrawIndex).
    void LayOutView();
    // Asks the surface for its next paint, unless a paint is asked for already.
    void AskForPaint();
    void Forget(const Row& row);
    void IndexKeys();
    void ClearKeys();
    void FirstOfSharedKeys();
    // A row with one empty cell per column: a spare row made over while a
    // refill has one, otherwise a new one.
    Row MakeRow(const QString& Key);
    // Makes `row` over as a new row of `Key`, if it is a list's row that
    // nothing else holds; false otherwise.
    bool MakeOver(const Row& row, const QString& Key) const;
    static void CellFromHead(cls_Item& cell, const cls_Item& head);
    void KeyAdded(const Row& row);
    // `row` was put in at `position`.
    void KeyInserted(const Row& row, int32_t position);
    // `row` left position `from`, which its successor now holds.
    void KeyRemoved(const Row& row, int32_t from);

    ListSurface* surface_;
    clsFastCollection<cls_ListItem> rowList_;
    clsFastCollection<cls_ListItem> shownRows_;
    // Per key, once a key was looked up: its first row in list order and how many rows have it.
    struct KeyRows {
        Row first;
        int32_t count = 0;
    };
    QHash<QString, KeyRows> keys_;
    int32_t sharedKeys_ = 0;  // keys in keys_ that several rows have
    bool layoutPending_ = false;
    bool keyed_ = false;
    std::vector<cls_Item> headRow_;
    std::vector<Column> colPos_;
    Parts parts_;
    Picture upImg_, downImg_, barMoveImg_, barListImg_;
    Picture listbImg_, listmImg_, listsImg_;
    Row selRow_;
    Row hoverRow_;
    uint32_t backColor_ = kInactiveCaption;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t nextColX_ = 0;
    int32_t topRow_ = 0;
    int32_t pageRows_ = 0;
    int32_t rowHeight_ = 1;
    int32_t barReserve_ = 0;
    int32_t trackTop_ = 0;
    int32_t trackTravel_ = 0;
    uint8_t arrowMode_ = 0;  // 1 stepping forward (down arrow held), 2 back (up arrow held)
    uint8_t thumbDrag_ = 0;
    int32_t grabY_ = 0;      // twips, 15 to the pixel
    bool handPointer_ = false;
    bool paintLater_ = false;
    bool paintPending_ = false;
    struct Sort {
        int32_t column = 0;
        bool ascending = true;
        int32_t type = 1;
        bool operator==(const Sort&) const = default;
    };
    std::optional<Sort> pendingSort_;
    std::optional<Sort> pendingStable_;
    // The sort every row stands in but those named in unsorted_, if known.
    std::optional<Sort> sortedBy_;
    QSet<const cls_ListItem*> unsorted_;
    // While Refill runs: the rows the list held, to be made over, and the next one to try.
    struct Spare {
        std::vector<Row> rows;
        size_t next = 0;
    };
    Spare* spare_ = nullptr;
    int32_t placeHint_ = 0;  // where PlaceUnsorted put its last row
};

}  // namespace korvath
