# The fuzz targets: one source in fuzz/targets/ each, with a regression corpus in
# fuzz/corpus/<name>/. SOURCES are program sources compiled into the fuzzing executable so
# that it need not link a whole module; the ordinary tests link the modules instead. READS
# names the functions that parse what the target is fed: its kept inputs must reach each one.
zindo_fuzz_target(outside_text  DEPS zindo::core READS core::strictUtf8Text core::utf8OrLatin1Text core::percentDecoded)
zindo_fuzz_target(outside_xml   DEPS zindo::core READS core::readXml core::XmlEventReader::readBytes)
zindo_fuzz_target(outside_json  DEPS zindo::core READS core::JsonDocument::parse)
zindo_fuzz_target(boundary_text DEPS zindo::pluginsdk READS pluginsdk::boundaryText)
zindo_fuzz_target(graphics_adapter DEPS lumapane_video READS video::graphicsAdapterText video::queryGraphicsAdapter)
zindo_fuzz_target(shader_uri    DEPS lumapane_video READS video::ShaderUri::parse video::programNameFor)
zindo_fuzz_target(picture_header DEPS lumapane_video READS video::readPictureSize)
zindo_fuzz_target(capture_frames DEPS zindo::video_capture READS video_capture::FrameConverter::convert)
zindo_fuzz_target(video_catalogues DEPS lumapane_plugin
                                 READS lumapanecore::VideoCatalogues::applyTransitionsDocument
                                       lumapanecore::VideoCatalogues::mergeTransitionsDocument
                                       lumapanecore::VideoCatalogues::applyEffectsDocument)
zindo_fuzz_target(video_file    DEPS lumapane_video lumapane_plugin
                                READS video::SourceVideoServerBxVideo::openStream video::SourceVideoServerBxVideo::decodeFrames
                                      lumapanecore::ImageExtractor::extract)
zindo_fuzz_target(hand_over     DEPS zindo::program
                                READS program::SingleInstance::readHandOver brelvox::UriCommandHandler::handleUri
                                      brelvox::UriCommandHandler::makeControlAction)
zindo_fuzz_target(command_line  SOURCES src/program/CommandLineArguments.cpp src/program/CommandLineParser.cpp
                                DEPS zindo::lube
                                READS program::getCommandLineArguments program::CommandLineParser::parse)
zindo_fuzz_target(update_answer SOURCES src/program/UpdateRequest.cpp DEPS zindo::core
                                READS program::UpdateRequest::readAnswer)
zindo_fuzz_target(video_list_texts DEPS zindo::settings READS settings::ComboListModel::load settings::CheckedListModel::load)
zindo_fuzz_target(settings_file DEPS zindo::settings
                                READS settings::SettingsStore::parse settings::SettingsStore::salvage
                                      settings::ColourPropertyValue::fromString settings::StringArrayPropertyValue::fromString
                                      settings::ControllerMappingPropertyValue::fromString
                                      settings::RecentlyOpenedSessionsSettings::loadFrom)
zindo_fuzz_target(former_settings DEPS zindo::program
                                READS brelvox::SettingsUpgrader::upgrade brelvox::SettingsUpgrader::updateVersion
                                      brelvox::PreferencesMigrator::migrateSettings settings::SettingsStore::parse
                                      settings::SettingsStore::salvage)
zindo_fuzz_target(stored_state  DEPS zindo::velqa_audio zindo::velqa_player zindo::velqa_plugin zindo::vice
                                READS velqa::VelqaAudioDeviceManager::restoreDeviceState
                                      velqa::PlayerAudioProcessor::restoreParameters
                                      vice::ViceTreeView::restoreOpennessState vice::ViceTreeViewItem::restoreOpennessState
                                      velqa::PluginSettingsManager::readFrom settings::PropertyValue::loadFrom
                                      settings::ColourPropertyValue::fromString settings::StringArrayPropertyValue::fromString
                                      settings::ControllerMappingPropertyValue::fromString
                                      settings::IntPairPropertyValue::fromString)
zindo_fuzz_target(window_bounds SOURCES src/program/ui/WindowBounds.cpp DEPS zindo::core READS brelvox::parseWindowBounds)
zindo_fuzz_target(virtual_track SOURCES src/tracks/VirtualTrack.cpp DEPS zindo::core READS tracks::VirtualTrack::read)
zindo_fuzz_target(control_text  DEPS zindo::control READS control::ControlValue::parse)
zindo_fuzz_target(control_command DEPS zindo::control READS control::ControlCommand::parse)
zindo_fuzz_target(engine_script DEPS zindo_engine_script READS zindo::engine::EngineScript::readLine)
zindo_fuzz_target(value_text    DEPS zindo::tracks
                                READS lube::StringType::deserialize lube::NumericType<double>::deserialize lube::FileType::deserialize)
zindo_fuzz_target(beat_grid     DEPS zindo::tracks READS tracks::BeatGridBase::createFromXml)
zindo_fuzz_target(cue_points    DEPS zindo::tracks READS tracks::CueLoops::unpack)
zindo_fuzz_target(smart_rules   DEPS zindo::tracks READS tracks::SmartPlaylistModel::parseRules)
zindo_fuzz_target(outside_image     DEPS zindo::core READS core::decodeOutsideImage)
zindo_fuzz_target(skin_text         DEPS zindo::maquillage
                                    READS maquillage::skindata::decodeText maquillage::skindata::probeImageSize)
zindo_fuzz_target(skin_style        DEPS zindo::maquillage READS maquillage::parseStyleProperties)
zindo_fuzz_target(zip_archive       DEPS zindo::maquillage zindo::vice
                                    READS vice::ZipArchiveReader::extractCurrentEntry)
zindo_fuzz_target(backup_archive    DEPS zindo::vmod
                                    READS vmod::RestoreLibraryTask::launch vmod::getRestoredMediaFile)
zindo_fuzz_target(script_text       DEPS zindo::maquillage READS maquillage::GuiActionManager::runScript)
zindo_fuzz_target(data_source_state DEPS zindo::maquillage READS maquillage::DataSource::restoreState)
zindo_fuzz_target(internal_settings DEPS zindo::maquillage READS maquillage::InternalSettings::load maquillage::parseSkinXml)
zindo_fuzz_target(address_text      DEPS zindo::stuff READS stuff::Uri::Uri stuff::parseQueryText)
zindo_fuzz_target(mapping_preset    DEPS zindo::mapped READS mapping::PresetParameters::readXml control::ModifierState::readXml)
zindo_fuzz_target(tag_fields        DEPS zindo::tracks
                                    READS tracks::RatingFrame::parseBody tracks::Mp3Tagger::vbrHeaderOfFrame
                                          tracks::M4aTagger::parseMetaText tracks::WindowsMediaTagger::ratingOfText
                                          tracks::parseDateText tracks::MediaInfoFile::checkedText
                                          tracks::MediaInfoTagger::decodeCover vice::fixEightBitText)
zindo_fuzz_target(media_tags        DEPS zindo::tracks
                                    READS tracks::Mp3Tagger::read tracks::FlacTagger::read tracks::OggVorbisTagger::read
                                          tracks::WaveTagger::read tracks::M4aTagger::read tracks::MediaInfoTagger::read
                                          tracks::WindowsMediaTagger::read tracks::MediaInfoFile::parse
                                          core::readRiffInfo)
zindo_fuzz_target(video_track_link  DEPS zindo::tracks READS tracks::readVideoTrackMeta tracks::readVideoTrackFields)
zindo_fuzz_target(anchored_rectangle DEPS zindo::vice READS vice::AnchoredRectangle::AnchoredRectangle)
zindo_fuzz_target(playlist_file     DEPS zindo::vice READS vice::PlaylistFileReader::parseBytes)
zindo_fuzz_target(controller_document DEPS zindo::control READS control::XmlControllerDocument::readController)
zindo_fuzz_target(mapping_body      DEPS zindo::control_keyboard zindo::midi
                                    READS control::KeyboardMappingCircuit::read midi::MidiEventMappingSet::readXml
                                          midi::MidiOutMappingSet::readXml)
zindo_fuzz_target(skin_document     DEPS zindo::maquillage READS maquillage::parseSkinXml)
zindo_fuzz_target(skin_picture      DEPS zindo::maquillage READS maquillage::skindata::parseSvg core::renderOutsideSvg)
zindo_fuzz_target(codec_readers     DEPS zindo::velqa_media
                                    READS velqa::MP3AudioFormatMPG123::createReaderFor ffmpegutils::FfmpegAudioFormat::createReaderFor
                                          ffmpegutils::FfmpegAudioFormat::createReaderForRemoteStream
                                          media::SeekableUMCAudioFormat::createReaderFor)
zindo_fuzz_target(deck_readers      DEPS zindo::velqa_media
                                    READS velqa::MediaFormatManager::readerForFile velqa::MediaFormatManager::readerForStream
                                          juce::WavAudioFormat::createReaderFor juce::AiffAudioFormat::createReaderFor
                                          juce::FlacAudioFormat::createReaderFor juce::OggVorbisAudioFormat::createReaderFor)
zindo_fuzz_target(audio_data_start  DEPS zindo::velqa_media
                                    READS core::findAudioDataStart
                                          velqa::MediaFormatManager::findFlacDecodableLength)
zindo_fuzz_target(analysis_file     DEPS zindo::tracks_db READS tracks_db::AnalysisResult::loadFromXml tracks_db::PeakData::loadFromXml)
zindo_fuzz_target(collection_file   DEPS zindo::tracks_db
                                    READS tracks_db::Collection::open tracks_db::CollectionDatabase::openCollection
                                          tracks_db::TracksRecord::read tracks_db::AlbumRecord::read
                                          tracks_db::TrackListRecord::read tracks_db::SmartPlaylistRecord::read
                                          tracks_db::HistoryRecord::read tracks_db::SampleBankRecord::read
                                          tracks_db::TrackListTrackRecord::read tracks_db::HistoryTrackRecord::read
                                          tracks_db::SampleTrackRecord::read
                                          tracks_db::DocksRecord::read "tracks_db::(anonymous namespace)::regexp")
zindo_fuzz_target(smart_list_sql    DEPS zindo::tracks_db READS tracks::SmartPlaylistModel::parseRules)
zindo_fuzz_target(query_rows        DEPS zindo::stuff READS stuff::parseQueryText)
zindo_fuzz_target(midi_event        DEPS zindo::midi READS midi::MidiEvent::readXml)
zindo_fuzz_target(krelix_link       DEPS krelix_core READS krelix::readTcpLink krelix::handleDatagram krelix::parseIdentityBlock)
zindo_fuzz_target(http_request      DEPS zindo::velqa_krelix_web READS velqa::HttpRequestReading::read velqa::HttpResponseWriting::write)
zindo_fuzz_target(tablet_request    DEPS zindo::velqa_krelix_web
                                    READS velqa::VelqaHttpServer::percentDecode velqa::VelqaHttpServer::parseRequest
                                          velqa::VelqaHttpServer::writeAnswer)
zindo_fuzz_target(dropped_items     DEPS zindo::vmod zindo::velqa_deck_views zindo::velqa_sampler_views
                                    READS stuff::NodeCommandProvider::resolveDescription stuff::NodeCommandProvider::createCommand
                                          vmod::NodeCommandProvider::createCommand
                                          velqa::SamplePadComponent::parseDragDescription
                                          velqa::PlayerDropZone::isSamplePadReference)
zindo_fuzz_target(recording_name    DEPS zindo::rec READS rec::makeRecordingFile)
zindo_fuzz_target(timecode_signal   DEPS zindo::velqa_external_control READS velqa::TimecodeDecoder::process)
zindo_fuzz_target(timecode_calibration DEPS zindo::velqa_external_control
                                READS velqa::BrelvoxControl::calibrate velqa::TimecodeDecoder::analyseCapture)
zindo_fuzz_target(column_layout     DEPS zindo::stuff READS stuff::readColumnsViewDocument)
zindo_fuzz_target(midi_presets      DEPS zindo::mapped READS mapping::PresetParameters::readXml)
zindo_fuzz_target(input_mappings    DEPS zindo::mapped READS midi::MidiEventMappingSet::readXml)
zindo_fuzz_target(hid_input         SOURCES src/hid_control/HidScript.cpp src/hid_control/ReportDescriptor.cpp DEPS zindo::core
                                    READS hid_control::parseReportDescriptor hid_control::HidScript::read hid_control::HidScript::parse)
zindo_fuzz_target(soundcloud_listing DEPS zindo::remote_media
                                    READS remote_media::soundcloud::addAnswerEntries core::JsonDocument::parse
                                          remote_media::SoundcloudService::getStreamUrl)
zindo_fuzz_target(cloud_properties  DEPS zindo::tracks READS tracks::readCloudProperties)
zindo_fuzz_target(itunes_library DEPS zindo::itracks
                                 READS itracks::ITunesLibraryRapidXmlReader::readPlaylists
                                       itracks::ITunesLibraryRapidXmlReader::readTracks)
zindo_fuzz_target(rekordbox_xml DEPS zindo::tracks
                                READS tracks::RkbLibraryReader::read tracks::writeRkbExport)
zindo_fuzz_target(traktor_nml DEPS zindo::tracks READS tracks::XmlLibraryReader::read)
zindo_fuzz_target(vdj_database DEPS zindo::tracks READS tracks::XmlLibraryReader::read)
zindo_fuzz_target(library_identify DEPS zindo::tracks READS tracks::identifyXmlLibraryBytes)
zindo_fuzz_target(library_text_rules DEPS zindo::itracks zindo::legacy zindo::velqa_krelix_web
                                     READS tracks::pathFromLibraryLocation tracks::readDateText tracks::pathFromFileUrl tracks::readRkbDecimal
                                           velqa::ITunesParser::locationToPath
                                           tracks::TraktorLibraryReader::pathOfKey tracks::xml_library_text::date
                                           tracks::VdjLibraryReader::bpmOfSamplesPerBeat
                                           itracks::itunes_text::persistentId itracks::itunes_text::rating
                                           legacy::CollectionReader::decodeVlqxValue legacy::CollectionDocument::decodeEntities)
zindo_fuzz_target(legacy_collection DEPS zindo::legacy
                                    READS legacy::CollectionDocument::parseBytes legacy::CollectionReader::makeRecord)
zindo_fuzz_target(vlk_peak DEPS zindo::legacy READS legacy::Peak::load legacy::PeakFileContents::load)
zindo_fuzz_target(http_response DEPS zindo::remote_media
                                READS core::readHeaderBlock remote_media::toResponseHeaders remote_media::parseJsonAnswer)
zindo_fuzz_target(token_document DEPS zindo::remote_media
                                READS remote_media::OAuthToken::fromText remote_media::OAuthToken::toText)
zindo_fuzz_target(service_answers DEPS zindo::remote_media
                                READS remote_media::OAuthToken::exchangeCode remote_media::OAuthToken::refresh
                                      remote_media::SoundcloudServiceInfos::fetchUserInfo remote_media::YoutubeServiceInfos::fetchUserInfo
                                      remote_media::SoundcloudUploadResult::parse remote_media::DailymotionUploadTask::upload)
zindo_fuzz_target(remote_address DEPS zindo::remote_media
                                READS remote_media::serviceNameFromUri remote_media::ServiceManager::handleUrl)
