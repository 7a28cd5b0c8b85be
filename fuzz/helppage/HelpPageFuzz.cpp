// Pages of the help set as the help window shows them: parsed, laid out, drawn, and asked for an
// anchor and the link under a few points.
#include "fuzz/FuzzEntry.h"

#include "gfx/DC.h"
#include "ui/HtmlPage.h"

MVK_FUZZ_TARGET(helppage) {
  mvkfuzz::QuietMessages();
  const std::string path = mvkfuzz::ScratchFile(data, size, "seite.htm");
  ui::HtmlPage page;
  page.Load(mvkfuzz::Text(data, size), "file://" + path);
  std::unique_ptr<gfx::DC> dc = gfx::DC::CreateRecording(400, 300);
  const int height = page.Layout(400);
  page.Draw(*dc, 0, 0, ui::RECT{0, 0, 400, std::min(height, 2000)});
  page.AnchorTop("ziel");
  for (int y : {5, 40, 200}) page.Click(ui::POINT{20, y});
  return 0;
}
