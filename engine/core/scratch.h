#pragma once
// Reusable scratch lists for code that runs every frame and needs a copy of a
// list it walks (because the walk may change the list). Each lease hands out an
// empty vector that keeps its capacity from earlier leases, so a steady frame
// takes nothing from the heap. Leases nest: a callback that leases again while
// an outer lease is held gets a vector of its own.
//
//   static ScratchLists<Ref<Component>> scratch;
//   auto lease = scratch.lease();
//   std::vector<Ref<Component>>& list = lease.list();

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

template <class T> class ScratchLists {
  public:
    class Lease {
      public:
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() {
            list_->clear();
            --owner_->depth_;
        }
        std::vector<T>& list() { return *list_; }

      private:
        friend class ScratchLists;
        Lease(ScratchLists& owner, std::vector<T>& list) : owner_(&owner), list_(&list) {}
        ScratchLists* owner_;
        std::vector<T>* list_;
    };

    Lease lease() {
        if (depth_ == pool_.size()) pool_.push_back(std::make_unique<std::vector<T>>());
        return Lease(*this, *pool_[depth_++]);
    }

  private:
    // Pointers into the pool stay put when it grows: each list lives on its own.
    std::vector<std::unique_ptr<std::vector<T>>> pool_;
    std::size_t depth_ = 0;
};

} // namespace engine
