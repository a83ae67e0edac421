// owning_list.h -- a list that owns its objects and hands out plain pointers to them
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

// Keeps each object in a std::unique_ptr, so the list deletes what it holds, while reading code
// sees plain pointers: list[i] and a range-for give T*. Objects come in as new objects (taken
// over) and leave by erasure (deleted) or by moving to another list.
template <typename T>
class OwningList
{
public:
    // Iterates the objects as T*.
    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;

        explicit Iterator(typename std::vector<std::unique_ptr<T>>::const_iterator at) : mAt(at) {}
        T* operator*() const { return mAt->get(); }
        Iterator& operator++()
        {
            ++mAt;
            return *this;
        }
        bool operator==(const Iterator& other) const { return mAt == other.mAt; }
        bool operator!=(const Iterator& other) const { return mAt != other.mAt; }

    private:
        typename std::vector<std::unique_ptr<T>>::const_iterator mAt;
    };

    OwningList() = default;
    OwningList(const OwningList&) = delete;
    OwningList& operator=(const OwningList&) = delete;

    size_t size() const { return mItems.size(); }
    bool empty() const { return mItems.empty(); }
    T* operator[](size_t index) const { return mItems[index].get(); }
    Iterator begin() const { return Iterator(mItems.begin()); }
    Iterator end() const { return Iterator(mItems.end()); }

    // Takes the object over (null is kept out).
    void push_back(T* object)
    {
        if (object)
            mItems.emplace_back(object);
    }
    // Deletes the object at index and closes the gap, keeping the order.
    void erase(size_t index) { mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(index)); }
    // Deletes, first to last, every object for which doomed(object) is true and closes the gaps
    // in one pass, keeping the order of the rest. doomed is asked once per object, in order.
    template <typename Doomed>
    void EraseIf(Doomed doomed)
    {
        size_t kept = 0;
        for (size_t i = 0; i < mItems.size(); i++)
        {
            if (doomed(mItems[i].get()))
                mItems[i].reset();
            else if (kept++ != i)
                mItems[kept - 1] = std::move(mItems[i]);
        }
        mItems.resize(kept);
    }
    // Deletes every object, first to last.
    void clear()
    {
        for (std::unique_ptr<T>& item : mItems)
            item.reset();
        mItems.clear();
    }
    // Moves every object of other to the end of this list, in order; other is left empty.
    void TakeAllFrom(OwningList& other)
    {
        for (std::unique_ptr<T>& item : other.mItems)
            mItems.push_back(std::move(item));
        other.mItems.clear();
    }

private:
    std::vector<std::unique_ptr<T>> mItems;
};
