#pragma once
// A list of every live object of one kind, so the renderer walks the few
// hundred things it draws instead of searching every object of the scene
// each frame. Objects enlist on construction and leave on destruction (in
// constant time: the last one takes the leaver's place, so there is no set
// order).

#include <cstddef>
#include <vector>

namespace engine {

template <class T> class Registry {
  public:
    // One entry: a member of the listed object, holding its place.
    class Entry {
      public:
        explicit Entry(T* self) : self_(self) {
            place_ = list().size();
            list().push_back(this);
        }
        ~Entry() {
            auto& l = list();
            l[place_] = l.back();
            l[place_]->place_ = place_;
            l.pop_back();
        }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        T* get() const { return self_; }

      private:
        T* self_;
        std::size_t place_;
    };

    // Every live T, enabled or not.
    template <class F> static void forEach(F&& f) {
        for (Entry* e : list())
            f(e->get());
    }
    static std::size_t size() { return list().size(); }

  private:
    static std::vector<Entry*>& list() {
        // Never destroyed: objects that outlive main's statics still leave it.
        static auto* all = new std::vector<Entry*>;
        return *all;
    }
};

} // namespace engine
