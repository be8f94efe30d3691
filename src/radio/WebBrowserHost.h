#pragma once
#include <string>

#include "platform/web/WebPanel.h"
#include "radio/BrowserHost.h"

namespace radio {

// The browser panel of the program: our WebKitGTK helper's window, or the
// desktop's browser where there is no helper.
class WebBrowserHost final : public BrowserHost {
public:
    WebBrowserHost() = default;
    explicit WebBrowserHost(std::string helper, web::WebPanel::Fallback fallback)
        : m_panel(std::move(helper), std::move(fallback))
    {
    }

    bool Open(const std::string& address, gfx::Rect panel) override { return m_panel.Open(address, panel); }
    void Hide() override { m_panel.Hide(); }
    bool Visible() const override { return m_panel.Visible(); }

private:
    web::WebPanel m_panel;
};

} // namespace radio
