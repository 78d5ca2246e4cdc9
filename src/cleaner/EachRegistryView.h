// A scan run once in each registry view of the machine, with the same rules, questions,
// exception list and undo file: the machine's own view first, then, on a 64-bit machine, the view
// of its 32-bit programs. The phase reads the view from the context; expandable values read
// meanwhile name the program folders of that view.
#pragma once

#include "cleaner/CleaningPhase.h"

#include <memory>

namespace kestrova::cleaner {

class EachRegistryView final : public CleaningPhase {
  public:
    explicit EachRegistryView(std::unique_ptr<CleaningPhase> phase) : m_phase(std::move(phase)) {}

    void run(CleaningContext& context) override;

  private:
    std::unique_ptr<CleaningPhase> m_phase;
};

} // namespace kestrova::cleaner
