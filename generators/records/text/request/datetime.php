<?php
Request::datetime({{FIELD}}, {{DEFAULT}})
