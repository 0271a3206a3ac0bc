#pragma once

// Shared pieces of the helper's tests: a fresh error context per test and
// short ways to read what it holds.
#include "sg/sg.h"

#include <gtest/gtest.h>

#include <string>

class SgTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SG_context__alloc(&pCtx), SG_ERR_OK); }
    void TearDown() override { SG_context__free(pCtx); }

    SG_error err() const
    {
        SG_error e = SG_ERR_OK;
        SG_context__get_err(pCtx, &e);
        return e;
    }
    std::string description() const
    {
        const char* d = nullptr;
        SG_context__err_get_description(pCtx, &d);
        return d ? d : "";
    }
    // The current error, then clear it so the next step starts clean.
    SG_error takeErr()
    {
        SG_error e = err();
        SG_context__err_reset(pCtx);
        return e;
    }

    SG_context* pCtx = nullptr;
};

#define EXPECT_NO_SG_ERR() EXPECT_EQ(err(), SG_ERR_OK) << description()
#define ASSERT_NO_SG_ERR() ASSERT_EQ(err(), SG_ERR_OK) << description()
