// What the fixtures of the roads that start their own server share: a real
// platform-server --demo (quiet, TLS only) and the private program folder of
// the hall in this process, both dropped after the test (the folder first),
// and what a failed road leaves to read.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HallSession.h"
#include "PrivateProgramFolder.h"
#include "ServerProcess.h"

namespace e2e {

class RoadFixture : public ::testing::Test {
protected:
    // Starts the server with `configText` as its configuration file and
    // `extra` after its own arguments.
    void StartQuietServer(std::string configText, const std::vector<std::string> &extra = {})
    {
        std::vector<std::string> args{"--quiet", halltest::kTlsOnly};
        args.insert(args.end(), extra.begin(), extra.end());
        m_server = std::make_unique<halltest::ServerProcess>(std::move(args), std::move(configText));
        ASSERT_TRUE(m_server->Ok()) << m_server->Stderr();
    }
    // The program folder of a hall that talks to the server on these ports.
    void MakeFolder(int mainPort, int webPort, int websPort)
    {
        m_folder = std::make_unique<PrivateProgramFolder>(mainPort, webPort, websPort);
        ASSERT_TRUE(m_folder->Ok()) << m_folder->Error();
    }
    void TearDown() override
    {
        m_folder.reset();
        m_server.reset();
    }

    // The hall's state, its log and the server's (of those there are).
    std::string Diagnosis(const HallSession &hall)
    {
        return hall.State() + "hall log:\n" + (m_folder ? m_folder->HallLog() : "") + "server:\n" +
               (m_server ? m_server->Stderr() : "");
    }

    std::unique_ptr<halltest::ServerProcess> m_server;
    std::unique_ptr<PrivateProgramFolder> m_folder;
};

}  // namespace e2e
