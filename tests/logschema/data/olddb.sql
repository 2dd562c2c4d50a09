-- A project database as an older release left it: Turkish table names, columns
-- missing, an integer logging frequency, a 32-bit tag log id, no user, access
-- right, group, last-change or active-alarm tables.
CREATE TABLE kanal_list (
  kanal_id serial NOT NULL,
  kanal_name text,
  mediatype_id integer, sockettype_id integer, paritytype_id integer, protocoltype_id integer,
  serverport integer, listenport integer, serverip text, filterip text, comport integer,
  baudrate integer, databit integer, stopbit integer, responseto integer, connectionto integer,
  frameto integer, groupid integer,
  CONSTRAINT kanal_list_pkey PRIMARY KEY (kanal_id)
);
INSERT INTO kanal_list (kanal_id, kanal_name, groupid) VALUES (-1, 'None', -1), (1, 'plc1', -1), (5, 'plc5', 2);
SELECT setval('kanal_list_kanal_id_seq', 5);

CREATE TABLE tag_list (
  tag_id serial NOT NULL,
  tagname text, kanal_id integer, polfreq integer, deviceaddress text, variableaddress text,
  variablesize integer, variabletype integer, macro text, islogging integer, privilegelevel integer,
  tagtype integer, schedulerindex integer,
  loggingfreq integer,
  CONSTRAINT tag_list_pkey PRIMARY KEY (tag_id)
);
INSERT INTO tag_list (tag_id, tagname, kanal_id, loggingfreq) VALUES (3, 'flow', 1, 5), (7, 'level', 5, 60);
SELECT setval('tag_list_tag_id_seq', 7);

CREATE TABLE alarmlar (
  alarm_id serial NOT NULL,
  alarm_name text, alarm_desc text, alarm_class text, enabled integer, ackrequired integer,
  islogging integer, tag_id integer, alarm_type integer, alarm_level integer, comp_type integer,
  limitval double precision, checkval1 double precision, checkval2 double precision, limit_tag_id integer,
  CONSTRAINT alarmlar_pkey PRIMARY KEY (alarm_id)
);
INSERT INTO alarmlar (alarm_id, alarm_name, tag_id, limitval) VALUES (2, 'high flow', 3, 80.5);

CREATE SCHEMA logs;
CREATE TABLE logs.tag_log (
  taglog_id serial NOT NULL,
  tag_id integer,
  data_value double precision,
  logtime bigint,
  CONSTRAINT tag_log_pkey PRIMARY KEY (taglog_id)
);
CREATE INDEX tag_log_indexes ON logs.tag_log USING btree (logtime, tag_id);
CREATE TABLE logs."tag_log_2020-05-01" (
  PRIMARY KEY (taglog_id),
  CHECK (logtime / 1000 >= 1588291200 AND logtime / 1000 < 1588377600)
) INHERITS (logs.tag_log);
INSERT INTO logs."tag_log_2020-05-01" (tag_id, data_value, logtime)
  VALUES (3, 1.5, 1588291200000), (3, 2.5, 1588291260000), (7, 9, 1588300000000);
CREATE TABLE logs.alarm_log (
  alarm_log_id serial NOT NULL, alarm_id integer, dataval double precision, acttype integer,
  trigertime bigint, acktime bigint, recovtime bigint, logtime bigint, logdate timestamp with time zone,
  CONSTRAINT alarm_log_pkey PRIMARY KEY (alarm_log_id)
);
INSERT INTO logs.alarm_log (alarm_id, dataval, acttype, logtime) VALUES (2, 81, 1, 1588291200000);
CREATE TABLE logs.event_log (
  event_id serial NOT NULL, tag_id integer, user_name text, logtime bigint,
  logdate timestamp with time zone, event_desc text, state_desc text,
  CONSTRAINT event_log_pkey PRIMARY KEY (event_id)
);
INSERT INTO logs.event_log (tag_id, user_name, logtime, event_desc) VALUES (3, 'op', 1588291200000, 'write');
CREATE TABLE logs.tag_log_agrmin (tag_log_agrmin_id serial PRIMARY KEY, tag_id integer, data_avg double precision,
  data_sum double precision, data_max double precision, data_min double precision, logtime bigint,
  samplecount bigint);
CREATE TABLE logs.tag_log_agrhour (tag_log_agrhour_id serial PRIMARY KEY, tag_id integer, data_avg double precision,
  data_sum double precision, data_max double precision, data_min double precision, logtime bigint,
  samplecount bigint);
INSERT INTO logs.tag_log_agrhour (tag_id, data_avg, data_sum, data_max, data_min, logtime, samplecount)
  VALUES (3, 2, 4, 2.5, 1.5, 1588291200000, 2);
CREATE TABLE logs.tag_log_agrday (tag_log_agrday_id serial PRIMARY KEY, tag_id integer, data_avg double precision,
  data_sum double precision, data_max double precision, data_min double precision, logtime bigint,
  samplecount bigint);
CREATE TABLE logs.tag_log_agrweek (tag_log_agrweek_id serial PRIMARY KEY, tag_id integer, data_avg double precision,
  data_sum double precision, data_max double precision, data_min double precision, logtime bigint,
  samplecount bigint);
CREATE TABLE logs.tag_log_agrmonth (tag_log_agrmonth_id serial PRIMARY KEY, tag_id integer,
  data_avg double precision, data_sum double precision, data_max double precision, data_min double precision,
  logtime bigint, samplecount bigint);
CREATE TABLE logs.tag_log_agryear (tag_log_agryear_id serial PRIMARY KEY, tag_id integer, data_avg double precision,
  data_sum double precision, data_max double precision, data_min double precision, logtime bigint,
  samplecount bigint);
