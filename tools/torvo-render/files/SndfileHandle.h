#pragma once

#include <sndfile.h>

#include <memory>

struct SndfileCloser
{
    void operator() (SNDFILE* handle) const { sf_close (handle); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;
