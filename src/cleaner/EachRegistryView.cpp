#include "cleaner/EachRegistryView.h"

namespace kestrova::cleaner {

namespace {

// The context in one view for as long as it lives, back in the view it was in afterwards, also
// when the end of the program or the undo file's failure unwinds the phase.
class InView {
  public:
    InView(CleaningContext& context, const RegistryView& view) : m_context(context), m_before(context.registryView)
    {
        enter(view);
    }
    ~InView() { enter(m_before); }
    InView(const InView&) = delete;
    InView& operator=(const InView&) = delete;

  private:
    void enter(const RegistryView& view)
    {
        m_context.registryView = view;
        m_context.registry().useProgramFoldersOf32BitView(view.is32BitView());
    }

    CleaningContext& m_context;
    RegistryView m_before;
};

} // namespace

void EachRegistryView::run(CleaningContext& context)
{
    for (const RegistryView& view : registryViewsOf(context.machine.folder())) {
        const InView inView(context, view);
        m_phase->run(context);
    }
}

} // namespace kestrova::cleaner
