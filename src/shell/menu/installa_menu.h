#pragma once
// Points the login's menu step at the menu model, the main window's choice hand-over at the
// router and the CRM's version default at the company context; called once at start-up.

void InstallaMenuEScelte();
