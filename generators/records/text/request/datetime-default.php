<?php
parseMySQLDateTime('', {{DEFAULT}})
