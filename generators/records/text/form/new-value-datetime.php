<?php
app_datetime(parseMySQLDateTime('', {{DEFAULT_LITERAL}}), 'dt')
