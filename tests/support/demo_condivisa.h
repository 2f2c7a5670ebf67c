#pragma once

#include "shell/demo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A demo company made once for a whole suite of tests, in a folder of its own; each suite (the
// template's argument) has its own, so suites never see each other's changes.
template <class Suite>
class ProvaSuDemo : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        Demo = new TAmbienteDemo(PreparaAmbienteDemo(Dir->path()));
    }
    static void TearDownTestSuite()
    {
        delete Demo;
        Demo = nullptr;
        delete Dir;
        Dir = nullptr;
    }

    static inline QTemporaryDir *Dir = nullptr;
    static inline TAmbienteDemo *Demo = nullptr;
};
