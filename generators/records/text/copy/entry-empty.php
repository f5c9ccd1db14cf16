<?php
			{{KEY}} => '',
