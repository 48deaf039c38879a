// An ordered list of wrapper objects (hands of a frame, fingers of a hand). An index out
// of range gives null. Immutable; any thread may read it.
#pragma once

#include <memory>
#include <utility>
#include <vector>

template <class T>
class LeapList {
public:
    explicit LeapList(std::vector<std::shared_ptr<T>> items) : items_(std::move(items)) {}

    int count() const { return static_cast<int>(items_.size()); }
    std::shared_ptr<T> at(int index) const {
        if (index < 0 || index >= count()) return nullptr;
        return items_[static_cast<std::size_t>(index)];
    }
    std::shared_ptr<T> operator[](int index) const { return at(index); }

private:
    std::vector<std::shared_ptr<T>> items_;
};
