/*
 * Checks that eight threads asking at once all get the same instance, and that on the desktop its
 * queries answer false, even after SetUseStandardDialogs(true), while download and print calls can
 * be made without harm to them.
 */
#include "ui/controls/web_app.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(TXWebAppInstance, SulDesktopTuttoFalsoEUnaSolaIstanza)
{
    std::vector<TXWebAppInstance *> viste(8);
    std::vector<std::thread> fili;
    for (int i = 0; i < 8; ++i)
        fili.emplace_back([&viste, i] { viste[i] = &WebAppInstance(); });
    for (auto &f : fili)
        f.join();
    for (TXWebAppInstance *v : viste)
        EXPECT_EQ(v, viste.front());
    TXWebAppInstance &w = WebAppInstance();
    w.SetUseStandardDialogs(true);
    w.DownloadFile(QStringLiteral("/tmp/a"));
    w.PrintPdf(QStringLiteral("/tmp/a.pdf"));
    EXPECT_FALSE(w.IsWeb());
    EXPECT_FALSE(w.IsMobile());
    EXPECT_FALSE(w.UseStandardDialogs());
}
