#include "pages/page_search.h"

#include "pages/result_views.h"
#include "pages/source_search.h"

namespace mirelta {

std::optional<std::size_t> FindPatternOnPage(const EditorModel& page, std::string_view pattern,
                                             std::size_t from) {
  if (const EditorModel::ViewOf* view = page.View()) {
    return FindPatternInResult(static_cast<ResultFunction>(view->function), view->source,
                               page.Source(), pattern, from, view->reversedLines);
  }
  return FindPatternIn(page.Source(), pattern, from);
}

OrfResult FindOrfOnPage(const EditorModel& page, std::size_t from) {
  if (const EditorModel::ViewOf* view = page.View()) {
    return FindOrfInResult(static_cast<ResultFunction>(view->function), view->source,
                           page.Source(), from, view->reversedLines);
  }
  return FindOrfIn(page.Source(), from);
}

}  // namespace mirelta
